/*
 * Paints a header above each visible channel and opens a popup with that channel's initial
 * settings when one is pressed. Mouse motion decides which header is hovered, and a press acts on
 * that one. The popup is built once and shared by the channels: a press loads the channel's values
 * into the controls, and their signals then write changes straight to the song. selected_channel
 * links the two and is -1 while the controls are being loaded, which stops the handlers from
 * writing.
 */
#include "interface/pattern_editor_top.h"

#include "editing/editor_core.h"
#include "gui/base/painter.h"
#include "gui/base/window.h"
#include "gui/containers/box_container.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/value_label.h"
#include "interface/pattern_geometry.h"
#include "interface/pl_skin.h"
#include "song/song.h"

using GUI::Point;

namespace {

const int POPUP_WIDTH_COLUMNS = 2;
const int ARROW_WIDTH_BLANKS = 1;
const int TEXT_OFFSET_BLANKS = 2; // the arrow and a one-blank gap
const double SLIDER_STEP = 1;

// a slider value as a channel value: truncated toward zero, kept in range
int to_channel_value(double p_value) {
	// 12.9 becomes 12 and -0.5 becomes 0; the limits are applied after the cut.
	int v = (int)p_value;
	if (v < 0)
		return 0;
	if (v > Song::MAX_CHANNEL_VALUE)
		return Song::MAX_CHANNEL_VALUE;
	return v;
}

} // namespace

// Both indices start at -1 for none, so a press before any motion does nothing and the handlers
// ignore signals until a channel has been chosen.
PatternEditorTop::PatternEditorTop(EditorCore *p_editor) :
		selected_channel(-1),
		hovered_column(-1),
		editor(p_editor),
		popup(nullptr),
		mute_check(nullptr),
		surround_check(nullptr),
		volume_slider(nullptr),
		pan_slider(nullptr),
		chorus_slider(nullptr),
		reverb_slider(nullptr) {
}

PatternEditorTop::~PatternEditorTop() {
}

int PatternEditorTop::get_column_width() {
	return PatternGeometry::of(this).column_width;
}

Point PatternEditorTop::compute_minimum_size() {
	PatternGeometry g = PatternGeometry::of(this);
	return Point(0, g.row_height);
}

// Builds a titled group with a slider and a label that shows the same range's value, plus a check
// box below if r_check is given. The box has to be a VBoxContainer, because the cast is not
// checked.
GUI::Slider *PatternEditorTop::add_slider_group(GUI::Frame *p_box, const char *p_title, double p_min, double p_max,
		GUI::CheckButton **r_check, const char *p_check_text) {

	GUI::MarginGroup *group = new GUI::MarginGroup(p_title);
	static_cast<GUI::VBoxContainer *>(p_box)->add_frame(group, 0);
	GUI::HBoxContainer *row = new GUI::HBoxContainer;
	group->add_frame(row, 0);
	GUI::HSlider *slider = new GUI::HSlider;
	row->add_frame(slider, 1);
	slider->get_range()->setup(p_min, p_max, 0, SLIDER_STEP);
	GUI::ValueLabel *label = new GUI::ValueLabel;
	row->add_frame(label, 0);
	label->set_range(slider->get_range());
	if (r_check) {
		*r_check = new GUI::CheckButton(GUI::String(p_check_text));
		group->add_frame(*r_check, 0);
	}
	return slider;
}

// A popup needs a parent window, so it is built here and not in the constructor. The test for
// popup keeps a second call from building another.
void PatternEditorTop::set_in_window() {

	GUI::Window *w = get_window();
	if (!w || popup)
		return;

	popup = new GUI::Window(w, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_KEEP_ON_SCREEN);
	GUI::VBoxContainer *box = new GUI::VBoxContainer;
	popup->set_root_frame(box);
	volume_slider = add_slider_group(box, "Initial Volume", 0, Song::MAX_CHANNEL_VALUE, &mute_check, "Mute");
	// The slider shows pan as a distance from the middle, with 0 as the centre, while the song
	// stores it shifted up by PAN_CENTER.
	pan_slider = add_slider_group(box, "Initial Pan", -PAN_CENTER, PAN_CENTER, &surround_check, "Surround");
	chorus_slider = add_slider_group(box, "Initial Chorus", 0, Song::MAX_CHANNEL_VALUE, nullptr, nullptr);
	reverb_slider = add_slider_group(box, "Initial Reverb", 0, Song::MAX_CHANNEL_VALUE, nullptr, nullptr);

	// connected after the sliders are set up, so their start values do not reach the handlers
	mute_check->toggled_signal.connect(this, &PatternEditorTop::mute_toggled);
	surround_check->toggled_signal.connect(this, &PatternEditorTop::surround_toggled);
	volume_slider->get_range()->value_changed_signal.connect(this, &PatternEditorTop::volume_changed);
	pan_slider->get_range()->value_changed_signal.connect(this, &PatternEditorTop::pan_changed);
	chorus_slider->get_range()->value_changed_signal.connect(this, &PatternEditorTop::chorus_changed);
	reverb_slider->get_range()->value_changed_signal.connect(this, &PatternEditorTop::reverb_changed);
}

void PatternEditorTop::draw(const Point &, const Point &p_size, const GUI::Rect &) {

	GUI::Painter *p = get_painter();
	PatternGeometry g = PatternGeometry::of(this);
	if (!p || !editor || !editor->song || !g.usable())
		return;

	GUI::FontID font = get_font(FONT_PATTERN_EDITOR_TOP);
	int ascent = p->get_font_ascent(font);
	int columns = PatternGeometry::shown_channels(editor->first_visible_channel, editor->get_visible_channels());
	for (int i = 0; i < columns; i++) {
		int x = i * g.column_width;
		int channel = editor->first_visible_channel + i;
		int color;
		// The hover colour wins over the muted one, so a muted channel does not show as muted
		// while the mouse is on it.
		if (i == hovered_column)
			color = COLOR_PATTERN_EDITOR_TOP_SELECTED;
		else if (editor->song->get_channel_mute(channel))
			color = COLOR_PATTERN_EDITOR_TOP_MUTE;
		else
			color = COLOR_PATTERN_EDITOR_TOP;
		const GUI::Color &c = get_color(color);

		p->draw_arrow(Point(x, 0), Point(ARROW_WIDTH_BLANKS * g.char_width, p_size.y), GUI::DOWN, c, true);
		// The song counts channels from 0, the header from 1: channel 0 reads Track 01 and channel
		// 11 reads Track 12.
		int number = channel + 1;
		char text[] = { 'T', 'r', 'a', 'c', 'k', ' ', (char)('0' + number / 10 % 10), (char)('0' + number % 10), 0 };
		p->draw_text(font, Point(x + TEXT_OFFSET_BLANKS * g.char_width, ascent), GUI::String(text), c);
	}
}

void PatternEditorTop::mouse_motion(const Point &p_pos, const Point &, int) {

	int width = get_column_width();
	int column = -1;
	// The test for a negative x is needed because the division truncates toward zero: -1 would
	// land in column 0. An unusable geometry must not reach the division either.
	if (editor && PatternGeometry::of(this).usable() && p_pos.x >= 0) {
		column = p_pos.x / width;
		if (column >= PatternGeometry::shown_channels(editor->first_visible_channel, editor->get_visible_channels()))
			column = -1;
	}
	// repaints only when another header is entered, not on each motion
	if (column == hovered_column)
		return;
	hovered_column = column;
	update();
}

void PatternEditorTop::mouse_leave() {

	if (hovered_column == -1)
		return;
	hovered_column = -1;
	update();
}

// Uses the column found by the last motion and ignores the position and the button, so any button
// opens the popup. The editor and song tests here also cover the handlers, which run on only with
// a selected channel.
void PatternEditorTop::mouse_button(const Point &, int, bool p_pressed, int) {

	if (!p_pressed || hovered_column == -1 || !editor || !editor->song || !popup)
		return;
	// Must come before the controls are loaded. With the old channel still selected, loading the
	// new channel's volume would write it to the old one.
	selected_channel = -1;
	int channel = editor->first_visible_channel + hovered_column;
	if (channel < 0 || channel >= Song::MAX_CHANNELS)
		return;

	PatternGeometry g = PatternGeometry::of(this);
	int w = POPUP_WIDTH_COLUMNS * g.column_width;
	Point pos = get_global_pos();
	// Centres the popup, two columns wide, on the header. With columns of 100 and header 2 at 200
	// to 300, it starts at 200 - 50 = 150 and ends at 350, if the widget starts at 0.
	int x = pos.x + hovered_column * g.column_width - g.column_width / 2;
	int y = pos.y + g.font_height;
	if (x < 0)
		x = 0;
	int window_width = get_window() ? get_window()->get_size().x : 0;
	// Pushes the popup back inside the right edge: in a window 300 wide, a popup of 200 at 150
	// moves to 100.
	if (x + w > window_width)
		x = window_width - w;
	popup->set_pos(Point(x, y));
	popup->set_size(Point(w, 0));

	Song *song = editor->song;
	mute_check->set_checked(song->get_channel_mute(channel));
	surround_check->set_checked(song->get_channel_surround(channel));
	volume_slider->get_range()->set_value(song->get_channel_volume(channel));
	pan_slider->get_range()->set_value(song->get_channel_pan(channel) - PAN_CENTER);
	chorus_slider->get_range()->set_value(song->get_channel_chorus(channel));
	reverb_slider->get_range()->set_value(song->get_channel_reverb(channel));

	// the controls now match the channel, so their changes may be written from here on
	selected_channel = channel;
	popup->show();
}

// The only setting that shows in the header and that is reported by a signal, so the only handler
// that repaints.
void PatternEditorTop::mute_toggled(bool p_mute) {

	if (selected_channel < 0)
		return;
	editor->song->set_channel_mute(selected_channel, p_mute);
	update(); // the header takes its muted colour now
	mute_changed.call();
}

void PatternEditorTop::surround_toggled(bool p_surround) {

	if (selected_channel < 0)
		return;
	editor->song->set_channel_surround(selected_channel, p_surround);
}

void PatternEditorTop::volume_changed(double p_value) {

	if (selected_channel < 0)
		return;
	editor->song->set_channel_volume(selected_channel, to_channel_value(p_value));
}

// The slider value is cut to a whole number before the shift, so -3.6 counts as -3 and 0 is stored
// as PAN_CENTER. The result is then kept within the channel value range.
void PatternEditorTop::pan_changed(double p_value) {

	if (selected_channel < 0)
		return;
	editor->song->set_channel_pan(selected_channel, to_channel_value((int)p_value + PAN_CENTER));
}

// Like the volume, the chorus and reverb are stored without a shift; to_channel_value() keeps them
// in range.
void PatternEditorTop::chorus_changed(double p_value) {

	if (selected_channel < 0)
		return;
	editor->song->set_channel_chorus(selected_channel, to_channel_value(p_value));
}

void PatternEditorTop::reverb_changed(double p_value) {

	if (selected_channel < 0)
		return;
	editor->song->set_channel_reverb(selected_channel, to_channel_value(p_value));
}
