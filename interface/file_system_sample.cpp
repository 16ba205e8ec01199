/*
 * Lets a loaded song be browsed as a directory by switching the listing, directory and preview
 * calls on inside_song: outside a song they go to the inner file system or the sample loader,
 * inside they are answered from library. change_dir sets the flag once a song has been read, and
 * leave_song clears it. A listing runs list_dir_begin, then get_next until it returns an empty
 * string, then list_dir_end, with cursor holding the position between calls. entry_slot parses the
 * text that get_next builds, so the two must keep the same format.
 */
#include "interface/file_system_sample.h"

#include "editing/note_preview.h"
#include "editing/tracker_core.h"
#include "fileio/loader.h"

static const char *const PARENT_DIR = "..";
static const char *const ENTRY_SEPARATOR = " - ";
static const int TWO_DIGITS = 10; // slot numbers below this get a leading "0"

// listing position: 0 gives "..", n gives library slot n - 1
static const int CURSOR_PARENT = 0;

// Only the text before the first dash counts, so dashes in the sample name do no harm. "07 -
// Bass-1" has its first dash at index 3, "07 " reads as 7, and the slot is 6. A missing or leading
// dash, or a number outside 1 to MAX_SAMPLES, gives -1.
int FileSystemSample::entry_slot(const GUI::String &p_entry) {

	int dash = p_entry.find("-", 0);
	if (dash <= 0)
		return -1;
	int slot = p_entry.substr(0, dash).to_int() - 1;
	if (slot < 0 || slot >= Song::MAX_SAMPLES)
		return -1;
	return slot;
}

// The note preview may still hold the id of a library sample, so it is stopped and given a null id
// before library is cleared.
void FileSystemSample::leave_song() {

	if (core && core->note_preview) {
		core->note_preview->stop_sample_preview();
		core->note_preview->set_preview_sample(Sample_ID());
	}
	library.clear(true, true, true, true);
	inside_song = false;
}

// True means failure, as in change_dir and make_dir, so a missing inner file system reports true.
bool FileSystemSample::list_dir_begin() {

	if (inside_song) {
		cursor = CURSOR_PARENT;
		return false;
	}
	return inner ? inner->list_dir_begin() : true;
}

GUI::String FileSystemSample::get_next(bool *p_is_dir) {

	if (!inside_song)
		return inner ? inner->get_next(p_is_dir) : GUI::String();

	if (cursor < CURSOR_PARENT)
		return GUI::String();
	if (cursor == CURSOR_PARENT) {
		if (p_is_dir)
			*p_is_dir = true;
		cursor++;
		return PARENT_DIR;
	}
	// Empty slots are skipped but keep their numbers: with samples only in slots 0 and 4, the
	// entries start with "01" and "05".
	while (true) {
		int n = cursor;
		if (n > Song::MAX_SAMPLES) {
			cursor = NO_LISTING;
			return GUI::String();
		}
		const Sample *s = library.get_sample(n - 1);
		cursor++;
		if (!s) {
			cursor = NO_LISTING;
			return GUI::String();
		}
		if (s->get_sample_id().is_null())
			continue;
		if (p_is_dir)
			*p_is_dir = false;
		GUI::String name = s->get_name();
		// a separator in a sample name would make the entry look like a folder
		name.replace("/", "_");
		name.replace("\\", "_");
		GUI::String number = GUI::String::num(n);
		if (n < TWO_DIGITS)
			number = "0" + number;
		return number + ENTRY_SEPARATOR + name;
	}
}

void FileSystemSample::list_dir_end() {

	if (inside_song) {
		cursor = NO_LISTING;
		return;
	}
	if (inner)
		inner->list_dir_end();
}

int FileSystemSample::get_drive_count() {

	return inner ? inner->get_drive_count() : 0;
}

GUI::String FileSystemSample::get_drive(int p_index) {

	return inner ? inner->get_drive(p_index) : GUI::String();
}

bool FileSystemSample::change_dir(GUI::String p_name) {

	if (p_name.length() == 0)
		return true;

	if (inside_song && p_name == PARENT_DIR) {
		if (inner)
			inner->change_dir(saved_dir);
		leave_song();
		return false;
	}

	// An existing file is tried as a song first. Any load error other than FILE_CORRUPTED falls
	// through to the ordinary directory change below.
	GUI::String path = get_current_dir() + "/" + p_name;
	if (file_exists(path) && core) {
		Loader::Error result = core->formats.load_song(path.utf8().get_data(), &library);
		// a damaged song is entered as an empty folder: nothing of it is offered
		if (result == Loader::FILE_CORRUPTED)
			library.clear(true, true, true, true);
		if (result == Loader::FILE_OK || result == Loader::FILE_CORRUPTED) {
			inside_song = true;
			song_name = p_name;
			cursor = NO_LISTING;
			// Asks inner directly, because get_current_dir returns the song name once inside_song
			// is set.
			saved_dir = inner ? inner->get_current_dir() : GUI::String();
			return false;
		}
	}

	if (!inner || inner->change_dir(p_name))
		return true;
	// Reached only after inner has changed directory; a failed change keeps the current song and
	// its library.
	leave_song();
	return false;
}

GUI::String FileSystemSample::get_current_dir() {

	if (inside_song)
		return song_name;
	return inner ? inner->get_current_dir() : GUI::String();
}

bool FileSystemSample::make_dir(GUI::String p_name) {

	return inner ? inner->make_dir(p_name) : true;
}

bool FileSystemSample::file_exists(GUI::String p_path) {

	return inner ? inner->file_exists(p_path) : false;
}

bool FileSystemSample::names_sample(const GUI::String &p_entry) const {

	int slot = entry_slot(p_entry);
	if (slot < 0)
		return false;
	const Sample *s = library.get_sample(slot);
	return s && !s->get_sample_id().is_null();
}

bool FileSystemSample::copy_sample(const GUI::String &p_entry, Sample *p_target) {

	if (!p_target || !names_sample(p_entry))
		return false;
	*p_target = *library.get_sample(entry_slot(p_entry));
	return true;
}

void FileSystemSample::release_preview_sample() {

	if (preview.get_sample_id().is_null())
		return;
	// silence the data before it goes
	if (core && core->note_preview) {
		core->note_preview->stop_sample_preview();
		core->note_preview->set_preview_sample(Sample_ID());
	}
	preview.reset();
}

void FileSystemSample::load_preview_sample(const GUI::String &p_text) {

	if (!preview.get_sample_id().is_null()) {
		// silence the data before it goes
		if (core && core->note_preview)
			core->note_preview->set_preview_sample(Sample_ID());
		preview.reset();
	}

	// Stays null when the load fails or the entry names no sample, so the note preview is then
	// given no sample.
	Sample_ID found;
	if (!inside_song) {
		if (core && core->formats.load_sample(p_text.utf8().get_data(), &preview) == Loader::FILE_OK)
			found = preview.get_sample_id();
	} else if (names_sample(p_text)) {
		found = library.get_sample(entry_slot(p_text))->get_sample_id();
	}

	if (core && core->note_preview)
		core->note_preview->set_preview_sample(found);
}

FileSystemSample::FileSystemSample(TrackerCore *p_core) :
		core(p_core),
		inner(GUI::FileSystem::instance_func ? GUI::FileSystem::instance_func() : nullptr),
		inside_song(false),
		cursor(NO_LISTING) {
}

// The core may be gone already (the dialog dies with its window, after the
// main window's core), so nothing of it is touched here.
FileSystemSample::~FileSystemSample() {

	delete inner;
}
