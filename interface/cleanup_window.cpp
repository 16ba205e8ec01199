/*
 * Fills the popup from a table indexed by Choice, so the texts must stay in enum order.
 */
#include "interface/cleanup_window.h"

#include "gui/widgets/separator.h"

namespace {

const char *const CHECK_TEXTS[CleanupWindow::CHOICE_COUNT] = {
	"Unused Patterns",
	"Unused Instruments",
	"Unused Samples",
	"Unused Orders",
	"Reset Default Volumes",
	"Reset Default Pannings",
};

// a line between what is removed and what is reset
const int FIRST_RESET = CleanupWindow::RESET_VOLUMES;

} // namespace

CleanupWindow::CleanupWindow(GUI::Window *p_parent) :
		CheckChoiceWindow(p_parent, "Clean Up") {

	for (int i = 0; i < CHOICE_COUNT; i++) {
		// The separator is a frame and not a check, so it takes no number: RESET_VOLUMES stays
		// choice 4.
		if (i == FIRST_RESET)
			add_frame(new GUI::HSeparator);
		add_check(CHECK_TEXTS[i]);
	}
	add_button("Remove");
}
