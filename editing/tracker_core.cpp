#include "editing/tracker_core.h"

#include "drivers/file_access_wrapper.h"
#include "editing/editor_core.h"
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

TrackerCore::TrackerCore(Mixer *p_mixer) :
		mixer(p_mixer) {
	song = new Song;
	player = new Player(mixer, song);
	editor = new EditorCore(song, player);
	note_preview = new NotePreview(player, mixer);
	file_access = FileAccessWrapper::create_func();

	formats.add_loader(new Loader_IT(file_access));
	formats.add_loader(new Loader_XM(file_access));
	formats.add_loader(new Loader_WAV(file_access));
	formats.add_loader(new Loader_S3M(file_access));
	formats.add_loader(new Loader_MOD(file_access));

	formats.add_saver(new Saver_IT(file_access));
	formats.add_saver(new Saver_XM(file_access));
	formats.add_saver(new Saver_WAV(file_access));
}

TrackerCore::~TrackerCore() {
	player->stop();
	delete song;
	delete editor;
	delete note_preview;
	delete player;
	delete file_access;
}
