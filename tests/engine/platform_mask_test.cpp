/*
 * Checks how a required and an excluded attribute mask are judged against the attributes held in
 * process-wide state. Tests set attributes, build masks with platform_maskOf, and let
 * platform_testMasks write a 0 or 1 verdict into each of the two match words, which
 * platform_isApplicable folds into one answer. Since the attributes outlive a test, the fixture
 * resets the process state before and after each one.
 */
#include <gtest/gtest.h>

#include "engine/platform_mask.h"
#include "app/process_state.h"

namespace {

using PA = PlatformAttribute;

class PlatformMaskTest : public ::testing::Test {
protected:
    void SetUp() override { app_resetProcessState(); }
    void TearDown() override { app_resetProcessState(); }

    static int applies(const PlatformAttributeMask& required, const PlatformAttributeMask& excluded) {
        // The 7s are neither verdict value, so the answer has to come from what platform_testMasks
        // writes, not from a convenient starting value.
        AttributeMatch match = {{7, 7}};
        EXPECT_EQ(platform_testMasks(&required, &excluded, &match), 0u);
        return platform_isApplicable(&match);
    }
};

TEST_F(PlatformMaskTest, SharedBitIsAnErrorAndLeavesTheMatchUntouched) {
    // The same bit is required and excluded at once, a contradiction reported as 3; the surviving
    // 7s show that no verdict was written.
    for (PA bit : {PA::ZUMI, PA::TYPE12_TOLVAR_DEP}) {
        PlatformAttributeMask both = platform_maskOf({bit});
        AttributeMatch match = {{7, 7}};
        EXPECT_EQ(platform_testMasks(&both, &both, &match), 3u);
        EXPECT_EQ(match.word[0], 7u);
        EXPECT_EQ(match.word[1], 7u);
    }
}

TEST_F(PlatformMaskTest, BeforeComputationOnlyExcludedRowsApply) {
    const PlatformAttributeMask none = {{0, 0}};
    AttributeMatch match = {};
    ASSERT_EQ(platform_testMasks(&none, &none, &match), 0u);
    EXPECT_EQ(match.word[0], 1u);
    EXPECT_EQ(match.word[1], 1u);
    EXPECT_EQ(applies(platform_maskOf({PA::CORP}), none), 0);
    EXPECT_EQ(applies(platform_maskOf({PA::TYPE12_TOLVAR_DEP}), none), 0);
    EXPECT_EQ(applies(none, platform_maskOf({PA::CORP, PA::DEV_518X_TOLVAR_DEP})), 1);
}

TEST_F(PlatformMaskTest, RequiredAllAndExcludedNoneInBothWords) {
    platform_setAttribute(PA::CORP);
    platform_setAttribute(PA::WIN);
    platform_setAttribute(PA::TYPE12_TOLVAR_DEP);
    const PlatformAttributeMask none = {{0, 0}};
    EXPECT_EQ(applies(platform_maskOf({PA::CORP, PA::WIN}), none), 1);
    EXPECT_EQ(applies(platform_maskOf({PA::CORP, PA::CONS}), none), 0);
    EXPECT_EQ(applies(platform_maskOf({PA::CORP}), platform_maskOf({PA::CONS})), 1);
    EXPECT_EQ(applies(platform_maskOf({PA::CORP}), platform_maskOf({PA::TYPE12_TOLVAR_DEP})), 0);
    EXPECT_EQ(applies(platform_maskOf({PA::TYPE12_TOLVAR_DEP}), platform_maskOf({PA::TYPE2_TOLVAR})), 1);

    AttributeMatch match = {};
    // CORP is held and TYPE2_TOLVAR is not, so word 0 passes and word 1 fails: the words are
    // judged separately.
    PlatformAttributeMask required = platform_maskOf({PA::CORP, PA::TYPE2_TOLVAR});
    ASSERT_EQ(platform_testMasks(&required, &none, &match), 0u);
    EXPECT_EQ(match.word[0], 1u);
    EXPECT_EQ(match.word[1], 0u);
}

TEST_F(PlatformMaskTest, AccessorsSeeTheBitsSet) {
    EXPECT_EQ(platform_hasSocCl(), 0u);
    platform_setAttribute(PA::SOC_CL);
    EXPECT_EQ(platform_hasSocCl(), 0x200000u);
    PlatformAttributeMask more = platform_maskOf({PA::DEV_5188_5196_5197, PA::OVR_AVAILABLE});
    platform_setAttributes(&more);
    PlatformAttributeMask out = {};
    platform_getAttributes(&out);
    // Bit 21 comes from the earlier single call, so setting a whole mask adds to the held
    // attributes rather than replacing them.
    EXPECT_EQ(out.word[0], (uint64_t{1} << 21) | (uint64_t{1} << 43));
    EXPECT_EQ(out.word[1], uint64_t{1} << 10);
    EXPECT_EQ(platform_testAttribute(PA::DEV_5188_5196_5197), 1u);
    EXPECT_EQ(platform_testAttribute(PA::TYPE6_TOLVAR), 0u);
}

}  // namespace
