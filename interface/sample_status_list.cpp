/*
 * Draws the narrow column of playing marks beside the sample list. Each draw takes the player's
 * snapshot, reduces its voices to one loudness per sample slot, and then paints a mark for each
 * visible slot that holds data. Nothing is kept between draws, so the marks change only when the
 * widget is redrawn. The row height, first row and baseline are computed from the list's font,
 * spacing and range, which keeps each mark level with its name.
 */
#include "interface/sample_status_list.h"

#include "editing/tracker_core.h"
#include "gui/base/painter.h"
#include "interface/pl_skin.h"
#include "player/player.h"
#include "song/sample.h"
#include "song/song.h"

namespace {

const char16_t MARK_PLAYING = 'P';
const char16_t MARK_IDLE = '-';
const char16_t WIDEST_MARK = 'X'; // the column is as wide as this glyph

// Linear blend of one colour channel. With limits 40 and 200, a loudness of 128 gives 40 + 160 *
// 128 / 256 = 120, and 256 gives exactly 200. The product is formed in int, so a maximum below the
// minimum works too.
uint8_t shade(uint8_t p_min, uint8_t p_max, int p_loudness) {
	return (uint8_t)(p_min + (p_max - p_min) * p_loudness / SampleStatusList::FULL_VOLUME);
}

} // namespace

GUI::Color SampleStatusList::mark_color(const GUI::Color &p_min, const GUI::Color &p_max, int p_loudness) {
	return GUI::Color(shade(p_min.r, p_max.r, p_loudness), shade(p_min.g, p_max.g, p_loudness), shade(p_min.b, p_max.b, p_loudness));
}

// The width fits the widest mark plus margins. The height covers the margins alone, so the column
// takes its height from the layout and not from the number of rows.
GUI::Point SampleStatusList::compute_minimum_size() {

	GUI::Painter *p = get_painter();
	if (!p)
		return GUI::Point();
	GUI::Point margins = p->get_stylebox_min_size(get_stylebox(GUI::SB_LIST_NORMAL), false);
	int width = margins.x + p->get_char_width(get_font(GUI::FONT_LIST), WIDEST_MARK) + 2 * get_constant(GUI::C_LIST_HMARGIN);
	return GUI::Point(width, margins.y);
}

void SampleStatusList::draw(const GUI::Point &, const GUI::Point &p_size, const GUI::Rect &p_exposed) {

	GUI::Painter *p = get_painter();
	if (!p)
		return;
	const GUI::StyleBox &sb = get_stylebox(GUI::SB_LIST_NORMAL);
	p->draw_stylebox(sb, GUI::Point(), p_size, p_exposed);

	GUI::FontID font = get_font(GUI::FONT_LIST);
	int spacing = get_constant(GUI::C_LIST_SPACING);
	int row_height = p->get_font_height(font) + spacing;
	// Guards the division below against a font and spacing that add up to nothing.
	if (row_height <= 0)
		return;
	int top = p->get_stylebox_margin(sb, GUI::StyleBox::MARGIN_TOP);
	int bottom = p->get_stylebox_margin(sb, GUI::StyleBox::MARGIN_BOTTOM);
	// Whole rows only: 205 pixels with 5 of margins and rows of 20 give 10.
	int visible_rows = (p_size.y - top - bottom) / row_height;
	int first_row = (int)get_range()->get_value();

	// loudest voice of each sample; a silent voice still counts as playing
	int loudness[Song::MAX_SAMPLES] = {};
	const PlaybackSnapshot &playing = tracker->player->get_snapshot();
	Song *song = tracker->song;
	for (int v = 0; v < playing.voice_limit; v++) {
		const PlaybackSnapshot::Voice &voice = playing.voices[v];
		if (!voice.playing)
			continue;
		int s = voice.sample;
		if (s < 0 || s >= Song::MAX_SAMPLES)
			continue;
		// the mixer may sound a voice the player keeps an old record of (the
		// note preview's): that voice plays no data of slot s
		const Sample *played = song->get_sample(s);
		// A voice that is mixing must sound the very data the slot holds now. One that is not
		// mixing is accepted on its slot number alone.
		if (voice.mixing && (!played || voice.mixed_sample != played->get_sample_id()))
			continue;
		// Zero in the loudness table means that no voice plays the slot, so a silent voice is
		// raised to 1 to still earn its "P".
		int volume = voice.volume;
		if (volume < 1)
			volume = 1;
		// Several voices may play one sample; volumes of 40 and 90 leave 90.
		if (volume > loudness[s])
			loudness[s] = volume;
	}

	int x = p->get_stylebox_margin(sb, GUI::StyleBox::MARGIN_LEFT) + get_constant(GUI::C_LIST_HMARGIN);
	// level with the text of the list's rows
	int baseline = top + p->get_font_ascent(font) + spacing / 2;
	const GUI::Color &min_color = get_color(COLOR_SAMPLE_POS_MINVOL);
	const GUI::Color &max_color = get_color(COLOR_SAMPLE_POS_MAXVOL);
	const GUI::Color &idle_color = get_color(GUI::COLOR_LIST_FONT);
	for (int i = 0; i < visible_rows; i++) {
		int s = first_row + i;
		if (s >= Song::MAX_SAMPLES)
			break;
		// A negative row, possible if the range's value is below 0, is treated like an empty slot,
		// which also keeps it from indexing the loudness table.
		const Sample *sample = s >= 0 ? song->get_sample(s) : nullptr;
		if (!sample || sample->get_sample_id().is_null())
			continue;
		// Skipped slots still use up their row, since the position depends on i and not on the
		// marks drawn so far.
		GUI::Point pos(x, baseline + i * row_height);
		if (loudness[s] > 0)
			p->draw_text(font, pos, GUI::String(MARK_PLAYING), mark_color(min_color, max_color, loudness[s]));
		else
			p->draw_text(font, pos, GUI::String(MARK_IDLE), idle_color);
	}
}

SampleStatusList::~SampleStatusList() {
}

SampleStatusList::SampleStatusList(TrackerCore *p_tracker) :
		tracker(p_tracker) {
}
