/*
 * Builds the tracker's parts from the bottom up, since later constructors take earlier objects:
 * the song, then the player on top of it, then the editor and note preview that use the player.
 * One file object is then created and shared by the loaders and savers handed to the registry.
 */
#include "editing/tracker_core.h"

#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"
#include "editing/editor_core.h"
#include "editing/editor_session.h"
#include "editing/note_preview.h"
#include "fileio/loader_it.h"
#include "fileio/loader_mod.h"
#include "fileio/loader_s3m.h"
#include "fileio/loader_wav.h"
#include "fileio/loader_xm.h"
#include "fileio/saver_it.h"
#include "fileio/saver_wav.h"
#include "fileio/saver_xm.h"
#include "player/player.h"
#include "song/song.h"

namespace {

// The registry owns what it takes; what it refuses is deleted here.
void add_loader(FormatRegistry &p_formats, Loader *p_loader) {
	if (p_formats.add_loader(p_loader))
		delete p_loader;
}

void add_saver(FormatRegistry &p_formats, Saver *p_saver) {
	if (p_formats.add_saver(p_saver))
		delete p_saver;
}

} // namespace

TrackerCore::TrackerCore(Mixer *p_mixer) :
		mixer(p_mixer) {
	song = new Song;
	player = new Player(mixer, song);
	editor_session = new EditorSession;
	editor = new EditorCore(song, player, editor_session);
	note_preview = new NotePreview(player, mixer);
	file_access = FileAccessWrapper::create_func ? FileAccessWrapper::create_func() : nullptr;
	// Without a file object the registry stays empty, so a later load answers FILE_UNRECOGNIZED
	// and a save SAVE_UNKNOWN_EXTENSION.
	if (!file_access) {
		ERR_PRINT("no file access: songs, samples and instruments can be neither loaded nor saved");
		return;
	}

	add_loader(formats, new Loader_IT(file_access));
	add_loader(formats, new Loader_XM(file_access));
	add_loader(formats, new Loader_WAV(file_access));
	add_loader(formats, new Loader_S3M(file_access));
	add_loader(formats, new Loader_MOD(file_access));

	add_saver(formats, new Saver_IT(file_access));
	add_saver(formats, new Saver_XM(file_access));
	add_saver(formats, new Saver_WAV(file_access));
}

TrackerCore::~TrackerCore() {
	// users of the player go first; the player leaves the mixer (under the
	// audio lock) before the song it reads is deleted
	player->stop();
	delete note_preview;
	delete editor;
	delete editor_session;
	delete player;
	delete song;
	// The registry is a member, destroyed after this body, so loader and saver destructors run
	// when the file object is gone and must not use it.
	delete file_access;
}
