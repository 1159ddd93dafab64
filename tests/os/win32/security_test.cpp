/*
 * Checks the token, security descriptor and privilege calls of the os::Api table with the tokens
 * of the test process itself. One test builds a descriptor step by step and asks whether an
 * impersonation token passes it; the other opens the process token with two different sets of
 * rights. Whether the access check grants anything depends on the account running the tests, so
 * either answer is accepted as long as it is well formed.
 */
#include <cstdint>

#include "tests/os/win32/host_fixture.h"

namespace {

using SecurityTest = Win32Host;

// The administrator check: the thread has no token of its own, so the process token is
// duplicated for impersonation and checked against a descriptor that admits Administrators.
TEST_F(SecurityTest, AccessCheckAgainstAnAdministratorsDescriptor) {
    os::Api& api = os::api();
    const os::DWORD rights = os::TOKEN_DUPLICATE | os::TOKEN_QUERY;
    os::HANDLE token = nullptr;
    EXPECT_FALSE(api.OpenThreadToken(api.GetCurrentThread(), rights, os::TRUE_, &token));
    EXPECT_EQ(api.GetLastError(), os::ERROR_NO_TOKEN);
    ASSERT_TRUE(api.OpenProcessToken(api.GetCurrentProcess(), rights, &token));

    os::HANDLE impersonation = nullptr;
    ASSERT_TRUE(api.DuplicateToken(token, os::SecurityImpersonation, &impersonation));

    os::PSID admins = nullptr;
    ASSERT_TRUE(api.AllocateAdministratorsSid(&admins));
    const os::DWORD sidLength = api.GetLengthSid(admins);
    EXPECT_EQ(sidLength, 16u);  // S-1-5-32-544: two sub-authorities

    alignas(8) unsigned char descriptor[os::SECURITY_DESCRIPTOR_MIN_LENGTH] = {};
    alignas(8) unsigned char acl[64] = {};
    ASSERT_TRUE(api.InitializeSecurityDescriptor(descriptor, os::SECURITY_DESCRIPTOR_REVISION));
    // The list is sized exactly: 8 bytes of list header, 8 of entry header and mask, and the
    // 16-byte SID make 32, which fits the 64-byte array and leaves no room for a second entry.
    ASSERT_TRUE(api.InitializeAcl(acl, sidLength + 16, os::ACL_REVISION2));
    ASSERT_TRUE(api.AddAccessAllowedAce(acl, os::ACL_REVISION2, 3, admins));
    ASSERT_TRUE(api.SetSecurityDescriptorDacl(descriptor, os::TRUE_, acl, os::FALSE_));
    ASSERT_TRUE(api.SetSecurityDescriptorGroup(descriptor, admins, os::FALSE_));
    ASSERT_TRUE(api.SetSecurityDescriptorOwner(descriptor, admins, os::FALSE_));
    ASSERT_TRUE(api.IsValidSecurityDescriptor(descriptor));

    // Read maps to 1, write to 2, execute to 0 and all to 3. The entry added above allows mask 3,
    // and the check below asks for bit 1 alone, so a pass must grant exactly 1.
    const os::GENERIC_MAPPING mapping = {1, 2, 0, 3};
    alignas(8) unsigned char privileges[os::PRIVILEGE_SET_LENGTH] = {};
    os::DWORD privilegesLength = sizeof privileges;
    os::DWORD granted = 0xDEAD;
    // -1 is neither TRUE_ nor FALSE_, so the comparison below fails if the call leaves status
    // unwritten.
    os::BOOL status = -1;
    ASSERT_TRUE(api.AccessCheck(descriptor, impersonation, 1, &mapping, privileges,
                                &privilegesLength, &granted, &status))
        << api.GetLastError();
    EXPECT_TRUE(status == os::TRUE_ || status == os::FALSE_);
    if (status) {
        EXPECT_EQ(granted, 1u);
    }

    // The primary token is refused by the access check.
    EXPECT_FALSE(api.AccessCheck(descriptor, token, 1, &mapping, privileges, &privilegesLength,
                                 &granted, &status));

    // The descriptor refers to this SID by address as its owner and group, so it is freed only
    // after the last access check. FreeSid returns null on success.
    EXPECT_EQ(api.FreeSid(admins), nullptr);
    EXPECT_TRUE(api.CloseHandle(impersonation));
    EXPECT_TRUE(api.CloseHandle(token));
}

// The privilege is enabled through the token's adjust right, which a query-only token lacks.
TEST_F(SecurityTest, ShutdownPrivilegeNeedsTheAdjustRight) {
    os::Api& api = os::api();
    os::HANDLE token = nullptr;
    ASSERT_TRUE(api.OpenProcessToken(api.GetCurrentProcess(), os::TOKEN_QUERY, &token));
    EXPECT_FALSE(api.EnableShutdownPrivilege(token));
    EXPECT_EQ(api.GetLastError(), os::ERROR_ACCESS_DENIED);
    EXPECT_TRUE(api.CloseHandle(token));

    ASSERT_TRUE(api.OpenProcessToken(api.GetCurrentProcess(),
                                     os::TOKEN_QUERY | os::TOKEN_ADJUST_PRIVILEGES, &token));
    EXPECT_TRUE(api.EnableShutdownPrivilege(token)) << api.GetLastError();
    EXPECT_TRUE(api.CloseHandle(token));
}

}  // namespace
