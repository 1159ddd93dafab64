// Text fields of replies read only as far as they came.
#include <gtest/gtest.h>

#include <string>

#include "features/value_text.h"

namespace {

TEST(ValueFieldText, NeedsTheNulOrTheWholeField) {
    // A reply with the 8-byte field "ABC\0xyz!" at 2 and the 4-byte field "WXYZ" at 10.
    const char reply[] = {'h', 'h', 'A', 'B', 'C', '\0', 'x', 'y', 'z', '!', 'W', 'X', 'Y', 'Z'};
    struct Case {
        uint64_t length;  // bytes received
        uint64_t offset;
        uint64_t width;
        const char* text;  // nullptr: not received
    } cases[] = {
        {14, 2, 8, "ABC"},
        {6, 2, 8, "ABC"},     // the NUL is the last byte received
        {5, 2, 8, nullptr},   // cut just before it
        {2, 2, 8, nullptr},   // nothing of the field came
        {14, 10, 4, "WXYZ"},  // the whole field, no NUL
        {13, 10, 4, nullptr},
        {14, 2, 3, "ABC"},    // the NUL lies past the field: its width ends the text
        {14, 5, 4, ""},
        {1, 2, 8, nullptr},   // the field starts past what came
    };
    for (const Case& c : cases) {
        char text[9] = "unset";
        const bool read = value_fieldText(reply, c.length, c.offset, c.width, text, sizeof text);
        const std::string what = std::to_string(c.length) + "/" + std::to_string(c.offset);
        EXPECT_EQ(read, c.text != nullptr) << what;
        EXPECT_STREQ(text, c.text != nullptr ? c.text : "unset") << what;
    }
    // The text needs room for the field and its terminator.
    char small[4] = {};
    EXPECT_FALSE(value_fieldText(reply, 14, 10, 4, small, sizeof small));
    EXPECT_FALSE(value_fieldText(nullptr, 14, 2, 8, small, sizeof small));
}

}  // namespace
