#ifndef FORMAT_REGISTRY_H
#define FORMAT_REGISTRY_H

#include "fileio/loader.h"
#include "fileio/saver.h"

// The loaders and savers of the program, asked in registration order. The
// registry owns everything added to it. It takes no audio lock: a loader
// reads its file apart from the song and puts what it read in place in one
// short hold, and a save only reads what the audio thread only reads too, so
// loading or saving while a song plays never holds up the audio.
class FormatRegistry {
public:
	enum {
		MAX_LOADERS = 10,
		MAX_SAVERS = 10
	};

private:
	Loader *loaders[MAX_LOADERS];
	int loader_count;
	Saver *savers[MAX_SAVERS];
	int saver_count;
	bool last_song_does_not_fit = false;

	FormatRegistry(const FormatRegistry &) = delete;
	FormatRegistry &operator=(const FormatRegistry &) = delete;

public:
	// A loader or saver beyond the tenth is refused (true) and stays the caller's.
	bool add_loader(Loader *p_loader);
	bool add_saver(Saver *p_saver);

	int get_loader_count() const { return loader_count; }
	int get_saver_count() const { return saver_count; }
	Loader *get_loader(int p_index) const { return p_index >= 0 && p_index < loader_count ? loaders[p_index] : nullptr; }
	Saver *get_saver(int p_index) const { return p_index >= 0 && p_index < saver_count ? savers[p_index] : nullptr; }

	Loader::Error load_song(const char *p_path, Song *p_song);
	// the last song load succeeded without keeping all of the file
	bool get_last_song_does_not_fit() const { return last_song_does_not_fit; }
	Loader::Error load_sample(const char *p_path, Sample *p_sample);
	Loader::Error load_instrument(const char *p_path, Song *p_song, int p_instrument);

	Saver::Error save_song(const char *p_path, Song *p_song);
	Saver::Error save_sample(const char *p_path, Sample *p_sample);
	Saver::Error save_instrument(const char *p_path, Song *p_song, int p_instrument);

	FormatRegistry();
	~FormatRegistry();
};

#endif
