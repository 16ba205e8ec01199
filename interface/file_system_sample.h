#ifndef FILE_SYSTEM_SAMPLE_H
#define FILE_SYSTEM_SAMPLE_H

#include "gui/base/file_system.h"
#include "song/sample.h"
#include "song/song.h"

class TrackerCore;

// The platform file system, except that a song file can be entered like a
// folder: inside it the listing shows the song's samples as "NN - name"
// (NN the slot number from 01), ".." leaves it, and the current directory
// is the name the song was entered with. The song is loaded into a private
// Song, never into the one being edited.
class FileSystemSample : public GUI::FileSystem {
public:
	enum {
		NO_LISTING = -1
	};

private:
	TrackerCore *core;
	GUI::FileSystem *inner; // owned; null without a platform factory
	Song library;
	bool inside_song;
	int cursor;
	GUI::String song_name;
	GUI::String saved_dir;
	Sample preview; // a sample file loaded to be previewed

	void leave_song();
	// the library slot (0..98) an entry "NN - name" names, -1 for none
	static int entry_slot(const GUI::String &p_entry);

public:
	bool list_dir_begin() override;
	GUI::String get_next(bool *p_is_dir) override;
	void list_dir_end() override;
	int get_drive_count() override;
	GUI::String get_drive(int p_index) override;
	bool change_dir(GUI::String p_name) override;
	GUI::String get_current_dir() override;
	bool make_dir(GUI::String p_name) override;
	bool file_exists(GUI::String p_path) override;

	bool is_inside_song() const { return inside_song; }
	// true when the entry names a library sample that holds data
	bool names_sample(const GUI::String &p_entry) const;
	// deep copy of the library sample an entry names; true when copied
	bool copy_sample(const GUI::String &p_entry, Sample *p_target);
	// a path outside a song, an entry inside: the sample the piano keys sound
	void load_preview_sample(const GUI::String &p_text);
	// frees the sample file loaded to be previewed (the memory figure
	// counts it while it is held)
	void release_preview_sample();

	FileSystemSample(TrackerCore *p_core);
	~FileSystemSample() override;
	FileSystemSample(const FileSystemSample &) = delete;
	FileSystemSample &operator=(const FileSystemSample &) = delete;
};

#endif
