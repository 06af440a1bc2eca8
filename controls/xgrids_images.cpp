// The three check-box images of the grids: 13 x 13 pictures of a sunken box in
// the XPM text format, registered as named image resources once.
#include "controls/xgrids_images.h"

#include <mutex>

#include "platform/gui/image_resources.h"

namespace {
// Checked, with a black tick
constexpr const char dbgridcheckedcbXpm[] = R"(/* XPM */
static char * dbgridcheckedcb[] = {
"13 13 6 1",
"a c #808080",
"b c #404040",
"c c #FFFFFF",
"d c #D4D0C8",
"e c #000000",
"f c #FFFFFF",
"aaaaaaaaaaaaa",
"abbbbbbbbbbbc",
"abfffffffffdc",
"abfffffffefdc",
"abffffffeefdc",
"abfefffeeefdc",
"abfeefeeeffdc",
"abfeeeeefffdc",
"abffeeeffffdc",
"abfffefffffdc",
"abfffffffffdc",
"abddddddddddc",
"acccccccccccc"};
)";

// Unchecked, empty
constexpr const char dbgriduncheckedcbXpm[] = R"(/* XPM */
static char * dbgriduncheckedcb[] = {
"13 13 5 1",
"a c #808080",
"b c #404040",
"c c #FFFFFF",
"d c #D4D0C8",
"f c #FFFFFF",
"aaaaaaaaaaaaa",
"abbbbbbbbbbbc",
"abfffffffffdc",
"abfffffffffdc",
"abfffffffffdc",
"abfffffffffdc",
"abfffffffffdc",
"abfffffffffdc",
"abfffffffffdc",
"abfffffffffdc",
"abfffffffffdc",
"abddddddddddc",
"acccccccccccc"};
)";

// Grayed, the indeterminate state: a grey tick on grey
constexpr const char dbgridgrayedcbXpm[] = R"(/* XPM */
static char * dbgridgrayedcb[] = {
"13 13 6 1",
"a c #808080",
"b c #404040",
"c c #FFFFFF",
"d c #D4D0C8",
"e c #808080",
"f c #D4D0C8",
"aaaaaaaaaaaaa",
"abbbbbbbbbbbc",
"abfffffffffdc",
"abfffffffefdc",
"abffffffeefdc",
"abfefffeeefdc",
"abfeefeeeffdc",
"abfeeeeefffdc",
"abffeeeffffdc",
"abfffefffffdc",
"abfffffffffdc",
"abddddddddddc",
"acccccccccccc"};
)";

}  // namespace

void RegisterXGridImages() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterImageResource("dbgridcheckedcb", dbgridcheckedcbXpm);
    RegisterImageResource("dbgriduncheckedcb", dbgriduncheckedcbXpm);
    RegisterImageResource("dbgridgrayedcb", dbgridgrayedcbXpm);
  });
}
