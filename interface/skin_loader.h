#ifndef SKIN_LOADER_H
#define SKIN_LOADER_H

#include <vector>

#include "gui/base/skin.h"
#include "gui/signals/signals.h"
#include "gui/string/rstring.h"

namespace GUI {
class Window;
class Painter;
}
class ConfigFile;

// Reads a theme folder ("skin.cfg", BMP bitmaps, bitmap-font description
// files) into the root window's skin and painter. Every load first frees
// what the previous theme loaded and resets the skin to its defaults.
class SkinLoader : public GUI::SignalTarget {

	enum SectionKind {
		SECTION_NONE,
		SECTION_STYLEBOX,
		SECTION_CONSTANT_LIST,
		SECTION_BITMAP_LIST,
		SECTION_COLOR_LIST,
		SECTION_FONT_LIST,
		SECTION_STYLEBOX_LIST
	};

	struct StyleBoxRecord {
		GUI::String name;
		GUI::StyleBox stylebox;
	};

	struct CachedFile {
		GUI::String file;
		int id;
	};

	GUI::Window *window;
	ConfigFile *config;
	int section_kind;
	std::vector<StyleBoxRecord> records; // oldest first
	int current_record; // index into records, -1 for none
	std::vector<CachedFile> bitmap_cache;
	std::vector<CachedFile> font_cache;
	GUI::String base_dir;
	GUI::String theme_dir;
	int font_id;
	int font_height;
	int font_ascent;

	// what this loader made in the painter for the current theme, freed
	// with it even when no skin entry names it any more
	std::vector<BitmapID> theme_bitmaps;
	std::vector<FontID> theme_fonts;

	GUI::Skin *get_skin() const;
	GUI::Painter *get_painter() const;

	void clear_lists();
	void unload_theme();
	BitmapID load_theme_bitmap(const GUI::String &p_file);
	BitmapID load_cached_bitmap(const GUI::String &p_file);
	FontID load_font(const GUI::String &p_file);
	void stylebox_entry(const GUI::String &p_key, const GUI::String &p_value);

public:
	enum {
		// widest margin a theme may give a style box (a larger one is cut)
		THEME_MARGIN_MAX = 32,
		// largest margin, spacing or size a theme may set as a constant; a
		// few constants have bounds of their own (get_constant_limit)
		THEME_CONSTANT_MAX = 32,
		// tallest font a theme may make
		THEME_FONT_HEIGHT_MAX = 256,
		// bytes of a bitmap file of a theme (a font's images too)
		BITMAP_FILE_MAX = 64 << 20
	};

	// the largest value a theme may give the constant: what still leaves
	// the tracker's window (750 x 550) room for its controls
	static int get_constant_limit(int p_constant);

	// a number of a theme file: the digits before the first ".", every
	// other character (the minus sign too) skipped
	static int theme_int(const GUI::String &p_value);
	// one piece: grey; three: red, green, blue; otherwise black
	static GUI::Color theme_color(const GUI::String &p_value);

	void skin_entry(GUI::String p_section, GUI::String p_key, GUI::String p_value);
	void skin_section_begin(GUI::String p_section);
	void skin_section_end(GUI::String p_section);
	void font_entry(GUI::String p_section, GUI::String p_key, GUI::String p_value);
	void font_section_end(GUI::String p_section);

	void set_base_dir(const GUI::String &p_dir);
	void load_theme(const GUI::String &p_name);
	// frees what the last theme loaded and puts the skin back to its
	// built-in defaults
	void unload();

	SkinLoader(ConfigFile *p_config, GUI::Window *p_window);
	~SkinLoader();
};

#endif
