/*
 * Offers a load or save request to the registered loaders or savers in turn until one gives an
 * answer other than "not mine": FILE_UNRECOGNIZED for loaders, SAVE_UNKNOWN_EXTENSION for savers.
 * That answer, success or failure, ends the search and goes to the caller. Loaders are first asked
 * whether they handle the kind of object at all, while savers are simply tried.
 */
#include "fileio/format_registry.h"

#include "core/error_macros.h"

FormatRegistry::FormatRegistry() {
	loader_count = 0;
	saver_count = 0;
	for (int i = 0; i < MAX_LOADERS; i++)
		loaders[i] = nullptr;
	for (int i = 0; i < MAX_SAVERS; i++)
		savers[i] = nullptr;
}

FormatRegistry::~FormatRegistry() {
	// The add methods store a null pointer like any other, hence the null checks in this loop and
	// in the request loops.
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i])
			delete loaders[i];
	}
	for (int i = 0; i < saver_count; i++) {
		if (savers[i])
			delete savers[i];
	}
}

bool FormatRegistry::add_loader(Loader *p_loader) {
	ERR_FAIL_COND_V(loader_count>=MAX_LOADERS, true);
	loaders[loader_count++] = p_loader;
	return false;
}

bool FormatRegistry::add_saver(Saver *p_saver) {
	ERR_FAIL_COND_V(saver_count>=MAX_SAVERS, true);
	savers[saver_count++] = p_saver;
	return false;
}

Loader::Error FormatRegistry::load_song(const char *p_path, Song *p_song) {
	Loader::Error res = Loader::FILE_UNRECOGNIZED;
	// Cleared first, so that a failed load does not leave the previous song's answer behind.
	last_song_does_not_fit = false;
	for (int i = 0; i < loader_count; i++) {
		if (!loaders[i] || !loaders[i]->can_load_song())
			continue;
		res = loaders[i]->load_song(p_path, p_song);
		// For a missing file, FILE_CANNOT_OPEN from the first loader asked stops the loop here,
		// and the others are not tried.
		if (res != Loader::FILE_UNRECOGNIZED) {
			last_song_does_not_fit = res == Loader::FILE_OK && loaders[i]->get_song_does_not_fit();
			break;
		}
	}
	return res;
}

Loader::Error FormatRegistry::load_sample(const char *p_path, Sample *p_sample) {
	Loader::Error res = Loader::FILE_UNRECOGNIZED;
	for (int i = 0; i < loader_count; i++) {
		if (!loaders[i] || !loaders[i]->can_load_sample())
			continue;
		res = loaders[i]->load_sample(p_path, p_sample);
		if (res != Loader::FILE_UNRECOGNIZED)
			break;
	}
	return res;
}

Loader::Error FormatRegistry::load_instrument(const char *p_path, Song *p_song, int p_instrument) {
	Loader::Error res = Loader::FILE_UNRECOGNIZED;
	for (int i = 0; i < loader_count; i++) {
		if (!loaders[i] || !loaders[i]->can_load_instrument())
			continue;
		res = loaders[i]->load_instrument(p_path, p_song, p_instrument);
		if (res != Loader::FILE_UNRECOGNIZED)
			break;
	}
	return res;
}

Saver::Error FormatRegistry::save_song(const char *p_path, Song *p_song) {
	// Stays the answer when no saver is registered or each one declines the path.
	Saver::Error res = Saver::SAVE_UNKNOWN_EXTENSION;
	for (int i = 0; i < saver_count; i++) {
		if (!savers[i])
			continue;
		res = savers[i]->save_song(p_path, p_song);
		if (res != Saver::SAVE_UNKNOWN_EXTENSION)
			break;
	}
	return res;
}

Saver::Error FormatRegistry::save_sample(const char *p_path, Sample *p_sample) {
	Saver::Error res = Saver::SAVE_UNKNOWN_EXTENSION;
	for (int i = 0; i < saver_count; i++) {
		if (!savers[i])
			continue;
		res = savers[i]->save_sample(p_path, p_sample);
		if (res != Saver::SAVE_UNKNOWN_EXTENSION)
			break;
	}
	return res;
}

Saver::Error FormatRegistry::save_instrument(const char *p_path, Song *p_song, int p_instrument) {
	Saver::Error res = Saver::SAVE_UNKNOWN_EXTENSION;
	for (int i = 0; i < saver_count; i++) {
		if (!savers[i])
			continue;
		res = savers[i]->save_instrument(p_path, p_song, p_instrument);
		if (res != Saver::SAVE_UNKNOWN_EXTENSION)
			break;
	}
	return res;
}
