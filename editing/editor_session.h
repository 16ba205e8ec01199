#ifndef EDITOR_SESSION_H
#define EDITOR_SESSION_H

#include "song/pattern.h"

// What the pattern editors of one tracker share: the octave notes are
// entered in and the block clipboard. The clipboard's events live in the
// memory pool: the session goes before the pool does.
class EditorSession {
public:
	static constexpr int DEFAULT_OCTAVE = 4;
	static constexpr int MAX_OCTAVE = 8;

private:
	int octave = DEFAULT_OCTAVE;

public:
	// the block copied last, from its top-left cell on
	Pattern clipboard;
	int clipboard_width = 0; // channels of that block; 0: nothing copied

	// an octave outside 0..MAX_OCTAVE is ignored
	void set_octave(int p_octave);
	int get_octave() const { return octave; }

	EditorSession() = default;
	EditorSession(const EditorSession &) = delete;
	EditorSession &operator=(const EditorSession &) = delete;
};

#endif
