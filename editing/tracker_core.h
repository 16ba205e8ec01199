#ifndef TRACKER_CORE_H
#define TRACKER_CORE_H

#include "fileio/format_registry.h"

class Song;
class EditorCore;
class EditorSession;
class Mixer;
class FileAccessWrapper;
class Player;
class NotePreview;

// Owns the song, the player, the editing core with its session (editing
// octave and block clipboard), the note preview, the one file object and the
// registry of every loader and saver; holds the mixer.
class TrackerCore {
public:
	Song *song;
	EditorSession *editor_session;
	EditorCore *editor;
	Mixer *mixer; // not owned
	FormatRegistry formats;
	FileAccessWrapper *file_access;
	Player *player;
	NotePreview *note_preview;

	TrackerCore(Mixer *p_mixer);
	~TrackerCore();
	TrackerCore(const TrackerCore &) = delete;
	TrackerCore &operator=(const TrackerCore &) = delete;
};

#endif
