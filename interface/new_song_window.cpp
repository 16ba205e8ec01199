/*
 * Builds a check-choice window from a table of texts, whose order has to follow the Keep values
 * because the checks are added in turn.
 */
#include "interface/new_song_window.h"

#include "gui/widgets/margin_group.h"

namespace {

const char *const TITLE = "New Song";

const char *const CHECK_TEXTS[NewSongWindow::KEEP_COUNT] = {
	"Keep Patterns",
	"Keep Instruments",
	"Keep Samples",
	"Keep Variables",
};

} // namespace

NewSongWindow::NewSongWindow(GUI::Window *p_parent) :
		CheckChoiceWindow(p_parent, TITLE) {

	add_frame(new GUI::MarginGroup(TITLE));
	for (const char *text : CHECK_TEXTS)
		add_check(text);
	add_button("Proceed");
}
