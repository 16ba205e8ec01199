/*
 * Fills the skin from a theme's skin.cfg, driven by the signals that the config reader emits
 * during load_theme. The start of a section selects section_kind, and skin_entry uses it to decide
 * how each key and value is stored. Style boxes are first gathered as named records, and a later
 * stylebox_list entry assigns them to the skin, so a box must be defined before it is listed. Font
 * files go through a second reader inside load_font, whose handlers share font_id, font_height and
 * font_ascent. Caches and records serve a single load, while theme_bitmaps and theme_fonts keep
 * the painter ids until the theme is unloaded.
 */
#include "interface/skin_loader.h"

#include <cstdio>

#include "drivers/file_access_wrapper.h"
#include "drivers/regular_file.h"
#include "gui/base/painter.h"
#include "gui/base/window.h"
#include "interface/config_file.h"
#include "interface/pl_skin.h"

using GUI::Color;
using GUI::String;
using GUI::StyleBox;

namespace {

const int GLYPH_PIECES_PLAIN = 5; // x, y, w, h, file
const int GLYPH_PIECES_OFFSET = 6; // x, y, w, h, offset, file
const int MARGIN_PIECES = 4;
const int STYLEBOX_BITMAP_PIECES = 5; // left, top, right, bottom, file
const int COLOR_LOW_BITS = 0xFF;
const int MAX_CHAR_CODE = 0xFFFF;

int clamp_int(int p_value, int p_min, int p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

int theme_margin(const String &p_value) {
	return clamp_int(SkinLoader::theme_int(p_value), 0, SkinLoader::THEME_MARGIN_MAX);
}

// the text without its minus signs: theme numbers carry no sign
String unsigned_text(const String &p_value) {
	String text = p_value;
	text.replace("-", "");
	return text;
}

} // namespace

int SkinLoader::get_constant_limit(int p_constant) {

	// the constants that are switches, or sizes that may go beyond a margin
	static const struct {
		int constant;
		int limit;
	} limits[] = {
		{ GUI::C_BUTTON_HAS_CHECKBOX, 1 },
		{ GUI::C_BUTTON_LABEL_ALIGN_CENTER, 1 },
		{ GUI::C_TABBAR_CENTERED, 1 },
		{ GUI::C_LINE_EDIT_MIN_WIDTH, 250 }, // a third of the window
		{ GUI::C_COMBOBOX_POPUP_MAX_HEIGHT, 550 }, // the window's height
		{ C_PATTERN_EDITOR_OSCS_HEIGHT, 64 },
	};
	for (const auto &l : limits) {
		if (l.constant == p_constant)
			return l.limit;
	}
	return THEME_CONSTANT_MAX;
}

int SkinLoader::theme_int(const String &p_value) {

	return unsigned_text(p_value).to_int();
}

// Each component keeps its low eight bits, so 300 becomes 44 instead of being limited to 255.
Color SkinLoader::theme_color(const String &p_value) {

	int pieces = p_value.get_slice_count(",");
	if (pieces == 1) {
		uint8_t grey = (uint8_t)(theme_int(p_value) & COLOR_LOW_BITS);
		return Color(grey, grey, grey);
	}
	if (pieces == 3) {
		return Color((uint8_t)(theme_int(p_value.get_slice(",", 0)) & COLOR_LOW_BITS),
				(uint8_t)(theme_int(p_value.get_slice(",", 1)) & COLOR_LOW_BITS),
				(uint8_t)(theme_int(p_value.get_slice(",", 2)) & COLOR_LOW_BITS));
	}
	return Color(0, 0, 0);
}

GUI::Skin *SkinLoader::get_skin() const {
	return window->get_skin();
}

GUI::Painter *SkinLoader::get_painter() const {
	return window->get_painter();
}

// Takes effect at the next load_theme, which builds theme_dir from it.
void SkinLoader::set_base_dir(const String &p_dir) {

	base_dir = p_dir;
}

// Forgets the parse state and cached ids but frees nothing in the painter; that is the work of
// unload_theme.
void SkinLoader::clear_lists() {

	records.clear();
	current_record = -1;
	bitmap_cache.clear();
	font_cache.clear();
	section_kind = SECTION_NONE;
}

// Walks the skin's entries to find the ids to erase, so it has to run before set_defaults replaces
// them. An id may come up several times, through shared entries or again in the theme lists.
void SkinLoader::unload_theme() {

	GUI::Skin *skin = get_skin();
	GUI::Painter *painter = get_painter();
	// ids 0 are the painter's own (font 0 is its built-in font); the painter
	// ignores -1 and ids no longer in use
	for (int i = 0; i < skin->get_font_count(); i++) {
		if (skin->get_font(i) > 0)
			painter->erase_font_and_bitmaps(skin->get_font(i));
	}
	for (int i = 0; i < skin->get_bitmap_count(); i++) {
		if (skin->get_bitmap(i) > 0)
			painter->erase_bitmap(skin->get_bitmap(i));
	}
	for (int i = 0; i < skin->get_stylebox_count(); i++) {
		if (skin->get_stylebox(i).bitmap > 0)
			painter->erase_bitmap(skin->get_stylebox(i).bitmap);
	}
	// and whatever the last theme made that no entry names any more
	for (FontID font : theme_fonts)
		painter->erase_font_and_bitmaps(font);
	for (BitmapID bitmap : theme_bitmaps)
		painter->erase_bitmap(bitmap);
	theme_fonts.clear();
	theme_bitmaps.clear();
}

// The order matters: the old ids are erased while the skin still names them, then the defaults go
// in, and only then is the file read. Entries that the theme leaves out or gets wrong therefore
// keep their default.
void SkinLoader::load_theme(const String &p_name) {

	clear_lists();
	theme_dir = base_dir + "/" + p_name;
	config->set_path(theme_dir + "/skin.cfg");
	unload_theme();
	get_skin()->set_defaults();
	config->load();
	// The records and caches are of no use after the parse; the painter ids stay in theme_bitmaps
	// and theme_fonts for the next unload.
	clear_lists();
}

void SkinLoader::unload() {

	clear_lists();
	unload_theme();
	get_skin()->set_defaults();
}

// Returns -1 on failure. A bitmap that passes the checks is recorded in theme_bitmaps, which makes
// unload_theme responsible for erasing it.
BitmapID SkinLoader::load_theme_bitmap(const String &p_file) {

	// read here, whole and checked, for the painter to decode: a FIFO would
	// block a plain read and a device would never end
	GUI::Painter *painter = get_painter();
	ByteString path = (theme_dir + "/" + p_file).utf8();
	std::vector<uint8_t> bytes;
	RegularFile::Error read = RegularFile::read_all(path.get_data(), BITMAP_FILE_MAX, &bytes);
	if (read != RegularFile::OK) {
		// A file that can't be opened is passed over silently; other read errors are reported.
		if (read != RegularFile::ERR_CANT_OPEN)
			RegularFile::report(path.get_data(), read, BITMAP_FILE_MAX);
		return -1;
	}
	BitmapID bitmap = painter->load_bitmap_from_memory(bytes.data(), (int)bytes.size());
	if (bitmap < 0)
		return -1;
	GUI::Point size = painter->get_bitmap_size(bitmap);
	if (size.x <= 0 || size.y <= 0) {
		// an empty image draws nothing and tiles forever
		painter->erase_bitmap(bitmap);
		return -1;
	}
	theme_bitmaps.push_back(bitmap);
	return bitmap;
}

BitmapID SkinLoader::load_cached_bitmap(const String &p_file) {

	for (int i = (int)bitmap_cache.size() - 1; i >= 0; i--) {
		if (bitmap_cache[i].file == p_file)
			return bitmap_cache[i].id;
	}
	// a file that failed stays failed: each glyph of a font names its
	// bitmap again, and a refused one is read and reported only once
	BitmapID bitmap = load_theme_bitmap(p_file);
	bitmap_cache.push_back({ p_file, bitmap });
	return bitmap;
}

// Parses a font description with its own reader while the skin.cfg parse is still under way. The
// signals fill the font_ members, which is why they are reset first; the result is -1 unless the
// load succeeds and the info section produced a font.
FontID SkinLoader::load_font(const String &p_file) {

	for (int i = (int)font_cache.size() - 1; i >= 0; i--) {
		if (font_cache[i].file == p_file)
			return font_cache[i].id;
	}

	font_id = -1;
	font_height = -1;
	font_ascent = -1;

	FileAccessWrapper *file = FileAccessWrapper::create_func ? FileAccessWrapper::create_func() : nullptr;
	if (!file)
		return -1;
	FontID result = -1;
	{
		// The inner block ends the reader's life before the file object it was given is deleted.
		ConfigFile font_config(file);
		font_config.set_path(theme_dir + "/" + p_file);
		font_config.set_size_limit(ConfigFile::FONT_FILE_MAX);
		font_config.entry_signal.connect(this, &SkinLoader::font_entry);
		font_config.section_end_signal.connect(this, &SkinLoader::font_section_end);
		if (!font_config.load() && font_id != -1)
			result = font_id;
	}
	delete file;

	// a failed font too: every widget's entry may name it
	font_cache.push_back({ p_file, result });
	font_id = -1;
	return result;
}

void SkinLoader::font_entry(String p_section, String p_key, String p_value) {

	if (p_section == "info") {
		if (p_key == "height")
			font_height = theme_int(p_value);
		else if (p_key == "ascent")
			font_ascent = theme_int(p_value);
		return;
	}
	// The font is created when the info section ends, so characters listed before that have no
	// font to go to and are dropped.
	if (p_section != "characters" || font_id == -1)
		return;

	int pieces = p_value.get_slice_count(",");
	if (pieces != GLYPH_PIECES_PLAIN && pieces != GLYPH_PIECES_OFFSET)
		return;
	// The key is the character code in decimal. Codes above 0xFFFF are refused because the cast to
	// char16_t below would cut them to another character.
	int code = theme_int(p_key);
	if (code > MAX_CHAR_CODE)
		return;
	// The file name is the last piece in both forms: index 4 without an offset, index 5 with one.
	BitmapID bitmap = load_cached_bitmap(p_value.get_slice(",", pieces - 1).strip());
	if (bitmap < 0)
		return;

	GUI::Rect source(theme_int(p_value.get_slice(",", 0)), theme_int(p_value.get_slice(",", 1)),
			theme_int(p_value.get_slice(",", 2)), theme_int(p_value.get_slice(",", 3)));
	int offset = pieces == GLYPH_PIECES_OFFSET ? clamp_int(theme_int(p_value.get_slice(",", 4)), 0, THEME_FONT_HEIGHT_MAX) : 0;
	if (source.w <= 0 || source.h <= 0)
		return;
	// only the part of the rectangle that lies on the image
	GUI::Point size = get_painter()->get_bitmap_size(bitmap);
	source = source.clip(GUI::Rect(GUI::Point(), size));
	if (source.w <= 0 || source.h <= 0)
		return;
	get_painter()->font_add_char(font_id, (char16_t)code, bitmap, source, offset);
}

// Creates the font once both measures are known. A later info section in the same file changes
// nothing, since font_id is then already set.
void SkinLoader::font_section_end(String p_section) {

	if (p_section != "info" || font_id != -1 || font_height <= 0 || font_ascent <= 0)
		return;
	// The height is limited first because it bounds the ascent: a height of 300 with an ascent of
	// 280 gives 256 and 256.
	int height = clamp_int(font_height, 1, THEME_FONT_HEIGHT_MAX);
	int ascent = clamp_int(font_ascent, 1, height); // no negative descent
	font_id = get_painter()->create_font(height, ascent);
	if (font_id != -1)
		theme_fonts.push_back(font_id);
}

void SkinLoader::skin_section_begin(String p_section) {

	printf("reading section: %s\n", p_section.ascii().get_data());
	static const struct {
		const char *name;
		int kind;
	} kinds[] = {
		{ "stylebox", SECTION_STYLEBOX },
		{ "constant_list", SECTION_CONSTANT_LIST },
		{ "bitmap_list", SECTION_BITMAP_LIST },
		{ "color_list", SECTION_COLOR_LIST },
		{ "font_list", SECTION_FONT_LIST },
		{ "stylebox_list", SECTION_STYLEBOX_LIST },
	};
	// An unknown section name leaves SECTION_NONE, and skin_entry then ignores its entries.
	section_kind = SECTION_NONE;
	for (const auto &k : kinds) {
		if (p_section == k.name)
			section_kind = k.kind;
	}
}

// Closes the current box, so that a following stylebox section must give a name before its other
// keys count.
void SkinLoader::skin_section_end(String) {

	current_record = -1;
}

// A name key starts a new record, even in the middle of a section, and the keys after it fill that
// record. Repeated names are kept as separate records.
void SkinLoader::stylebox_entry(const String &p_key, const String &p_value) {

	if (p_key == "name") {
		StyleBoxRecord record;
		record.name = p_value;
		records.push_back(record);
		current_record = (int)records.size() - 1;
		return;
	}
	if (current_record < 0)
		return;

	// This reference stays valid for the rest of the call because nothing below adds to records.
	StyleBox &sb = records[current_record].stylebox;
	if (p_key == "mode") {
		if (p_value == "flat")
			sb.mode = StyleBox::MODE_FLAT;
		else if (p_value == "flat_bitmap")
			sb.mode = StyleBox::MODE_FLAT_BITMAP;
		else if (p_value == "bitmap")
			sb.mode = StyleBox::MODE_BITMAP;
		else
			sb.mode = StyleBox::MODE_NONE;
	} else if (p_key == "color_upleft") {
		sb.color_upleft = theme_color(p_value);
	} else if (p_key == "color_downright") {
		sb.color_downright = theme_color(p_value);
	} else if (p_key == "color_center") {
		sb.color_center = theme_color(p_value);
	} else if (p_key == "flat_margin") {
		sb.flat_margin = theme_margin(p_value);
	} else if (p_key == "margins") {
		if (p_value.get_slice_count(",") != MARGIN_PIECES)
			return;
		for (int i = 0; i < MARGIN_PIECES; i++)
			sb.margins[i] = theme_margin(p_value.get_slice(",", i));
	} else if (p_key == "bitmaps") {
		if (p_value.get_slice_count(",") != STYLEBOX_BITMAP_PIECES)
			return;
		// Loaded without the cache, so two boxes naming the same file each get their own bitmap.
		BitmapID bitmap = load_theme_bitmap(p_value.get_slice(",", 4).strip());
		if (bitmap < 0)
			return;
		GUI::Point size = get_painter()->get_bitmap_size(bitmap);
		int m[4];
		for (int i = 0; i < 4; i++)
			m[i] = theme_margin(p_value.get_slice(",", i));
		// the corners must fit on the image
		m[StyleBox::MARGIN_LEFT] = clamp_int(m[StyleBox::MARGIN_LEFT], 0, size.x);
		// The right margin only gets what the left one leaves: on an image 20 wide, left 15 and
		// right 10 become 15 and 5. The bottom margin follows the top in the same way.
		m[StyleBox::MARGIN_RIGHT] = clamp_int(m[StyleBox::MARGIN_RIGHT], 0, size.x - m[StyleBox::MARGIN_LEFT]);
		m[StyleBox::MARGIN_TOP] = clamp_int(m[StyleBox::MARGIN_TOP], 0, size.y);
		m[StyleBox::MARGIN_BOTTOM] = clamp_int(m[StyleBox::MARGIN_BOTTOM], 0, size.y - m[StyleBox::MARGIN_TOP]);
		sb.bitmap = bitmap;
		for (int i = 0; i < 4; i++)
			sb.bitmap_margins[i] = m[i];
	} else if (p_key == "draw_center") {
		sb.draw_center = p_value == "true";
	}
}

// Keys in the file lack the prefix of the skin's names, so it is added before the lookup. An
// unknown key is skipped, and a bitmap or font that fails to load leaves the entry as it was.
void SkinLoader::skin_entry(String, String p_key, String p_value) {

	GUI::Skin *skin = get_skin();
	switch (section_kind) {
		case SECTION_STYLEBOX:
			stylebox_entry(p_key, p_value);
			break;
		case SECTION_CONSTANT_LIST: {
			int id = skin->find_constant("C_" + p_key);
			if (id < 0)
				break;
			// Compared as a double, so a huge number is limited before the cast to int could
			// overflow. With a limit of 32, 40 becomes 32, 12.7 becomes 12 and -5 becomes 5.
			double value = unsigned_text(p_value).to_double();
			int limit = get_constant_limit(id);
			if (!(value < limit)) // also what is not a number
				value = limit;
			skin->set_constant(id, (int)value);
		} break;
		case SECTION_BITMAP_LIST: {
			int id = skin->find_bitmap("BITMAP_" + p_key);
			if (id < 0)
				break;
			BitmapID bitmap = load_cached_bitmap(p_value);
			if (bitmap >= 0)
				skin->set_bitmap(id, bitmap);
		} break;
		case SECTION_COLOR_LIST: {
			int id = skin->find_color("COLOR_" + p_key);
			if (id >= 0)
				skin->set_color(id, theme_color(p_value));
		} break;
		case SECTION_FONT_LIST: {
			int id = skin->find_font("FONT_" + p_key);
			if (id < 0)
				break;
			FontID font = load_font(p_value);
			if (font >= 0)
				skin->set_font(id, font);
		} break;
		case SECTION_STYLEBOX_LIST: {
			int id = skin->find_stylebox("SB_" + p_key);
			if (id < 0)
				break;
			// Searched from the newest record back, so the latest definition of a repeated name
			// wins.
			for (int i = (int)records.size() - 1; i >= 0; i--) {
				if (records[i].name == p_value) {
					skin->set_stylebox(id, records[i].stylebox);
					break;
				}
			}
		} break;
		default:
			break;
	}
}

// The config and window are borrowed: the destructor deletes neither, and both are used through
// these pointers on every load. The signals are connected here once and serve all later loads.
SkinLoader::SkinLoader(ConfigFile *p_config, GUI::Window *p_window) :
		window(p_window),
		config(p_config),
		section_kind(SECTION_NONE),
		current_record(-1),
		font_id(-1),
		font_height(-1),
		font_ascent(-1) {

	config->entry_signal.connect(this, &SkinLoader::skin_entry);
	config->section_begin_signal.connect(this, &SkinLoader::skin_section_begin);
	config->section_end_signal.connect(this, &SkinLoader::skin_section_end);
}

SkinLoader::~SkinLoader() {
}
