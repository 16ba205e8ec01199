/*
 * Changes the octave for valid input and otherwise keeps the old one.
 */
#include "editing/editor_session.h"

void EditorSession::set_octave(int p_octave) {
	if (p_octave < 0 || p_octave > MAX_OCTAVE)
		return;
	octave = p_octave;
}
