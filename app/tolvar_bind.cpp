// Run mode 9: the chipset binding dump.
#include "app/tolvar_bind.h"

#include "app/run_mode.h"
#include "engine/platform_mask.h"
#include "features/getters_runmode.h"
#include "foundation/catalogue.h"
#include "foundation/fileio.h"
#include "foundation/messaging.h"

namespace {

constexpr StringId kStrHeading = 1091;         // "Tolvar Binding Information"
constexpr StringId kStrSequencing = 1093;      // "Host SW Sequencing"
constexpr StringId kStrConfiguredState = 1094; // "Configured State: %u"
constexpr StringId kStrCurrentState = 1095;    // "Current State: %s / %u"

constexpr const char* kBindingFileName = "tolvar_bind.bin";

// The state word packs two values: bits 0 to 6 hold the configured state and bit 7 the current
// one. A state of 0x83 shows configured 3 and current 1.
constexpr uint32_t kConfiguredStateMask = 0x7F;
constexpr uint32_t kCurrentStateShift = 7;

void show(StringId id) { messaging_printMessage(nullptr, MSG_NORMAL, id); }

// Prints the error and hands the same status back, so a caller can report and return in one
// statement.
StatusCode fail(StatusCode s) {
    messaging_printMessage(nullptr, MSG_ERROR, s);
    return s;
}

}  // namespace

StatusCode DisplayTolvarBinding() {
    // The first argument has the attribute mask built, which ShowTolvarBinding tests before it
    // does anything else.
    StatusCode s = PrepareEngine(1, 1);
    if (s != STATUS_SUCCESS) return s;
    return ShowTolvarBinding();
}

StatusCode ShowTolvarBinding() {
    if (platform_testAttribute(PlatformAttribute::DEV_5188_5196_5197) == 0)
        return fail(STATUS_UNSUPPORTED_PLATFORM_HW);

    uint8_t data[TOLVAR_BINDING_DATA_SIZE] = {};
    uint32_t state = 0;
    // Queried before the heading is printed, so a failed query leaves only the error on screen.
    StatusCode s = GetTolvarBindingData(data, &state);
    if (s != STATUS_SUCCESS) return fail(s);

    show(kStrHeading);
    show(STR_LINE_END);
    for (uint8_t byte : data)
        messaging_printMessage(nullptr, MSG_NORMAL, STR_HEX_BYTE_DIGITS, byte);
    show(STR_BLANK_LINE);
    show(kStrSequencing);
    show(STR_LINE_END);
    show(STR_INDENT);
    messaging_printMessage(nullptr, MSG_NORMAL, kStrConfiguredState, state & kConfiguredStateMask);
    show(STR_LINE_END);
    show(STR_INDENT);
    const uint32_t current = (state >> kCurrentStateShift) & 1u;
    messaging_printMessage(nullptr, MSG_NORMAL, kStrCurrentState,
                           getString(current ? STR_ENABLED : STR_DISABLED), current);
    show(STR_BLANK_LINE);

    // Written last, so a failed write still leaves the full dump on screen, though the mode then
    // returns the error.
    s = fileio_writeFile(kBindingFileName, data, TOLVAR_BINDING_DATA_SIZE);
    if (s != STATUS_SUCCESS) return fail(s);
    return STATUS_SUCCESS;
}
