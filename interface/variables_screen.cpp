/*
 * Shows the song's general settings and writes changes straight into the core's song.
 * update_from_song fills the widgets, and apply_to_song copies the numeric and switch settings
 * back under the audio lock whenever one of them changes; the updating flag keeps the first from
 * setting off the second. Name and message take their own path: the text is stored, read back, and
 * shown again if the song kept something else. Changing between samples and instruments first asks
 * in a window, because it stops the player. That window and the chorus window are built when the
 * screen enters a window, from fields the constructor made.
 */
#include "interface/variables_screen.h"

#include <cmath>

#include "core/audio_lock.h"
#include "editing/tracker_core.h"
#include "gui/base/window.h"
#include "gui/containers/center_container.h"
#include "gui/containers/grid_container.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/margin_group.h"
#include "gui/widgets/message_window.h"
#include "gui/widgets/range.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/text_edit.h"
#include "player/player.h"
#include "song/song.h"

namespace {

// Relative widths of the two columns: two parts to the left one, five to the right one.
const int LEFT_STRETCH = 2;
const int RIGHT_STRETCH = 5;

const double TEMPO_MIN = 31;
const double TEMPO_MAX = 255;
const double SPEED_MIN = 1;
const double SPEED_MAX = 255;
const double VOLUME_MAX = 128;

// the song keeps chorus rate and depth in tenths
const double TENTHS = 10.0;

// A step matches the unit the song stores: 0.1 for rate and depth, which are kept in tenths, and 1
// for delay and stereo, which are whole numbers.
struct SpinLimits {
	double min;
	double max;
	double step;
};

const SpinLimits CHORUS_RATE_LIMITS = { 0.1, 30, 0.1 };
const SpinLimits CHORUS_DELAY_LIMITS = { 1, 20, 1 };
const SpinLimits CHORUS_DEPTH_LIMITS = { 0.1, 20, 0.1 };
const SpinLimits CHORUS_STEREO_LIMITS = { 0, 10, 1 };

const char16_t LINE_FEED = 10;

// Rounds instead of cutting off. Steps of 0.1 can leave a value slightly below 0.8, which becomes
// 8 here, while a plain cast would give 7.
int to_tenths(double p_value) {
	return (int)std::lround(p_value * TENTHS);
}

// the text as the song's 8-bit fields hold it: above 127 becomes "?"
ByteString song_text(const GUI::String &p_text) {
	return p_text.ascii(false);
}

GUI::SpinBox *make_spin(double p_min, double p_max) {
	GUI::SpinBox *spin = new GUI::SpinBox;
	GUI::RangeBase *r = spin->get_range();
	r->set_min(p_min);
	r->set_max(p_max);
	return spin;
}

GUI::SpinBox *make_chorus_spin(const SpinLimits &p_limits) {
	GUI::SpinBox *spin = new GUI::SpinBox;
	spin->get_range()->setup(p_limits.min, p_limits.max, p_limits.min, p_limits.step);
	return spin;
}

void add_grid_row(GUI::GridContainer *p_grid, const char *p_label, GUI::SpinBox *p_spin) {
	p_grid->add_frame(new GUI::Label(p_label, GUI::Label::ALIGN_LEFT), false, false);
	p_grid->add_frame(p_spin, true, false);
}

// position of the cursor in the text get_text gives
int cursor_offset(const GUI::TextEdit *p_edit) {
	// Each earlier row counts its length plus one for the line break. With the lines "ab" and
	// "cde", row 1 and column 2 give 3 + 2 = 5.
	int offset = 0;
	for (int i = 0; i < p_edit->get_cursor_row(); i++)
		offset += p_edit->get_line(i).length() + 1;
	return offset + p_edit->get_cursor_col();
}

// The reverse of cursor_offset. For "ab" and "cde", offset 5 exceeds 2, so 3 is taken off and the
// cursor lands in row 1 at column 2. An offset equal to a line's length stays at the end of that
// line. In the last row whatever remains becomes the column, even if it is past the end.
void place_cursor(GUI::TextEdit *p_edit, int p_offset) {
	int row = 0;
	int last = p_edit->get_line_count() - 1;
	while (row < last && p_offset > p_edit->get_line(row).length()) {
		p_offset -= p_edit->get_line(row).length() + 1;
		row++;
	}
	p_edit->set_cursor_row(row);
	p_edit->set_cursor_col(p_offset);
}

} // namespace

// The rows stand in the order of CHORUS_PRESET_NAMES, as the combo's index picks both. The values
// have to fit the limits and steps of the chorus spin boxes, because update_from_song recognises a
// preset by comparing it with what those boxes hold.
const double VariablesScreen::CHORUS_PRESETS[CHORUS_PRESET_COUNT][CHORUS_COLUMNS] = {
	// rate (Hz), delay (ms), depth (ms), stereo (ms)
	{ 0.5, 6, 6, 3 },
	{ 3.7, 10, 1, 8 },
	{ 3.7, 10, 3, 8 },
	{ 3.2, 20, 2, 7 },
	{ 0.5, 20, 5, 8 },
	{ 0.4, 10, 8, 8 },
	{ 11.8, 12, 1, 4 },
	{ 2.4, 11, 6, 8 },
	{ 11, 12, 7, 10 },
};

const char *const VariablesScreen::CHORUS_PRESET_NAMES[CHORUS_PRESET_COUNT] = {
	"Normal", "Ensemble", "Great Ensemble", "Ballad", "Echoes", "Eighties", "Rotary", "Drunk", "Cosmic"
};

// The position in this list is the reverb mode stored in the song, so a new order would change
// what existing songs select.
const char *const VariablesScreen::REVERB_PRESET_NAMES[REVERB_PRESET_COUNT] = {
	"Room", "Studio Small", "Studio Medium", "Studio Large", "Hall", "Space Echo", "Echo", "Delay", "Half Echo"
};

/* windows */

void VariablesScreen::build_question_window(GUI::Window *p_parent) {

	// RETURN presses Ok, Escape cancels
	question_window = new GUI::MessageWindow(p_parent, GUI::Window::PLACEMENT_CENTER);
	GUI::VBoxContainer *vb = new GUI::VBoxContainer;
	question_window->set_root_frame(vb);
	// The label was made by the constructor and belongs to this window from here on.
	vb->add_frame(question_label, 0);
	GUI::CenterContainer *center = new GUI::CenterContainer;
	vb->add_frame(center, 0);
	GUI::Button *ok = new GUI::Button("Ok");
	center->set_frame(ok);
	ok->pressed_signal.connect(this, &VariablesScreen::mode_question_ok);
	// The check button has already flipped when the question appears, so leaving without "Ok" has
	// to turn it back.
	question_window->cancel_signal.connect(this, &VariablesScreen::mode_question_cancelled);
	question_window->hide();
}

// Only places the spin boxes. They have existed and been connected since the constructor, so
// update_from_song can fill them before there is a window.
void VariablesScreen::build_chorus_window(GUI::Window *p_parent) {

	chorus_window = new GUI::Window(p_parent, GUI::Window::MODE_POPUP, GUI::Window::PLACEMENT_CENTER);
	GUI::VBoxContainer *vb = new GUI::VBoxContainer;
	chorus_window->set_root_frame(vb);

	struct Group {
		const char *title;
		GUI::SpinBox *spin;
	};
	const Group groups[] = {
		{ "Chorus Rate (hz):", chorus_rate_spin },
		{ "Chorus Delay (ms):", chorus_delay_spin },
		{ "Chorus Depth (ms):", chorus_depth_spin },
		{ "Chorus Stereo (ms):", chorus_stereo_spin },
	};
	for (const Group &g : groups) {
		GUI::MarginGroup *group = new GUI::MarginGroup(g.title);
		vb->add_frame(group, 0);
		group->add_frame(g.spin, 0);
	}
	chorus_window->hide();
}

void VariablesScreen::set_in_window() {

	GUI::HBoxContainer::set_in_window();
	GUI::Window *w = get_window();
	// question_window doubles as the sign that both windows have been built, so entering a window
	// again adds nothing.
	if (!w || question_window)
		return;
	build_question_window(w);
	build_chorus_window(w);
}

/* song to widgets */

void VariablesScreen::update_from_song() {

	Song *song = tracker->song;
	// The setters below may report changes. Without the flag, the first report would make
	// apply_to_song write widgets that are not yet refreshed over the song's values.
	updating = true;

	reverb_combo->select(song->get_reverb_mode());

	name_edit->set_text(song->get_name());
	message_edit->set_text(song->get_message());

	tempo_spin->get_range()->set_value(song->get_tempo());
	speed_spin->get_range()->set_value(song->get_speed());
	global_volume_spin->get_range()->set_value(song->get_global_volume());
	mixing_volume_spin->get_range()->set_value(song->get_mixing_volume());
	separation_spin->get_range()->set_value(song->get_stereo_separation());

	instrument_mode_check->set_checked(song->get_use_instruments());
	old_effects_check->set_checked(song->get_old_effects());
	compatible_gxx_check->set_checked(song->get_compatible_gxx());
	stereo_check->set_checked(song->get_stereo());
	linear_slides_check->set_checked(song->get_linear_slides());

	chorus_delay_spin->get_range()->set_value(song->get_chorus_delay_ms());
	// Tenths become the shown number: a stored 37 appears as 3.7.
	chorus_rate_spin->get_range()->set_value(song->get_chorus_speed_hz10() / TENTHS);
	chorus_depth_spin->get_range()->set_value(song->get_chorus_depth_ms10() / TENTHS);
	chorus_stereo_spin->get_range()->set_value(song->get_chorus_separation_ms());

	// the first preset equal in the song's own units
	int rate = to_tenths(chorus_rate_spin->get_range()->get_value());
	int delay = (int)chorus_delay_spin->get_range()->get_value();
	int depth = to_tenths(chorus_depth_spin->get_range()->get_value());
	int stereo = (int)chorus_stereo_spin->get_range()->get_value();
	for (int i = 0; i < CHORUS_PRESET_COUNT; i++) {
		const double *row = CHORUS_PRESETS[i];
		// Compares whole numbers, so that fractions such as 3.7 match reliably. A rate of 37,
		// delay 10, depth 10 and stereo 8 select "Ensemble"; the same with depth 30 selects "Great
		// Ensemble".
		if (to_tenths(row[CHORUS_RATE]) == rate && (int)row[CHORUS_DELAY] == delay && to_tenths(row[CHORUS_DEPTH]) == depth && (int)row[CHORUS_STEREO] == stereo) {
			chorus_combo->select(i);
			break;
		}
	}

	updating = false;
}

/* widgets to song */

void VariablesScreen::apply_to_song() {

	if (updating)
		return;
	Song *song = tracker->song;
	// Held until the method returns, so that code waiting for the lock finds the settings changed
	// together.
	AudioLock lock;

	song->set_tempo((int)tempo_spin->get_range()->get_value());
	song->set_speed((int)speed_spin->get_range()->get_value());
	song->set_global_volume((int)global_volume_spin->get_range()->get_value());
	song->set_mixing_volume((int)mixing_volume_spin->get_range()->get_value());
	song->set_stereo_separation((int)separation_spin->get_range()->get_value());

	// Instrument mode is left out on purpose of this group: its button reaches the song through
	// mode_question_ok alone.
	song->set_old_effects(old_effects_check->is_checked());
	song->set_compatible_gxx(compatible_gxx_check->is_checked());
	song->set_stereo(stereo_check->is_checked());
	song->set_linear_slides(linear_slides_check->is_checked());

	song->set_chorus_delay_ms((int)chorus_delay_spin->get_range()->get_value());
	song->set_chorus_speed_hz10(to_tenths(chorus_rate_spin->get_range()->get_value()));
	song->set_chorus_depth_ms10(to_tenths(chorus_depth_spin->get_range()->get_value()));
	song->set_chorus_separation_ms((int)chorus_stereo_spin->get_range()->get_value());

	int reverb = reverb_combo->get_selected();
	// With nothing selected the index is negative and the song keeps its reverb mode.
	if (reverb >= 0 && reverb < REVERB_PRESET_COUNT)
		song->set_reverb_mode(reverb);
}

// The new value is not needed, because apply_to_song reads every widget itself. That lets all the
// spin boxes share this slot.
void VariablesScreen::spin_value_changed(double) {

	apply_to_song();
}

void VariablesScreen::reverb_preset_selected(int) {

	apply_to_song();
}

// Does not write to the song itself. Each spin box that takes a new value reports it, and
// apply_to_song then stores the whole set, so between these calls the song briefly holds a mix of
// old and new chorus values. This is why updating must stay false here.
void VariablesScreen::chorus_preset_selected(int p_index) {

	if (updating || p_index < 0 || p_index >= CHORUS_PRESET_COUNT)
		return;
	const double *row = CHORUS_PRESETS[p_index];
	chorus_rate_spin->get_range()->set_value(row[CHORUS_RATE]);
	chorus_delay_spin->get_range()->set_value(row[CHORUS_DELAY]);
	chorus_depth_spin->get_range()->set_value(row[CHORUS_DEPTH]);
	chorus_stereo_spin->get_range()->set_value(row[CHORUS_STEREO]);
}

// Brings the edit in line with the song when the two differ, as when a character above 127 was
// stored as "?". Equal text returns early, so ordinary typing leaves the edit and its cursor
// untouched.
void VariablesScreen::show_stored_name(const GUI::String &p_shown) {

	GUI::String stored = tracker->song->get_name();
	if (stored == p_shown)
		return;
	int at = name_edit->get_cursor_pos();
	// Replacing the text may report another edit, which song_name_edited must not take for typing.
	updating = true;
	name_edit->set_text(stored);
	name_edit->set_cursor_pos(at);
	updating = false;
}

void VariablesScreen::song_name_edited(GUI::String p_text) {

	if (updating)
		return;
	tracker->song->set_name(song_text(p_text).get_data());
	show_stored_name(p_text);
	// Comes last, so that a listener who reads the song finds the new name already stored.
	song_name_changed.call();
}

// p_shown is the text the edit holds now, and p_cursor is the offset the cursor should have in the
// stored text, which may be shorter.
void VariablesScreen::show_stored_message(const GUI::String &p_shown, int p_cursor) {

	GUI::String stored = tracker->song->get_message();
	if (stored == p_shown)
		return;
	// Read before the text is replaced, so that the view can return to the same row afterwards.
	int scroll = message_edit->get_scroll_row();
	updating = true;
	message_edit->set_text(stored);
	message_edit->get_range()->set_value(scroll);
	place_cursor(message_edit, p_cursor);
	updating = false;
}

void VariablesScreen::message_changed() {

	if (updating)
		return;
	GUI::String text = message_edit->get_text();
	// Taken as an offset into the whole text, since rows and columns may no longer fit once
	// characters are removed.
	int cursor = cursor_offset(message_edit);

	// what went in beyond the song's field is dropped: the characters
	// just before the cursor, where the edit put them
	int excess = text.length() - MESSAGE_MAX_LENGTH;
	if (excess > 0) {
		// Take a limit of 10 and a paste of 5 characters at offset 3 of a text of 8. The length is
		// 13, the cursor 8 and the excess 3, so offsets 5 to 7 are erased and the cursor moves to
		// 5. The text after the paste stays whole.
		if (cursor >= excess) {
			text.erase(cursor - excess, excess);
			cursor -= excess;
		} else {
			// Fewer characters stand before the cursor than have to go, so the end of the text is
			// cut instead. The cursor moves only if it stood beyond the new end.
			text = text.left(MESSAGE_MAX_LENGTH);
			if (cursor > MESSAGE_MAX_LENGTH)
				cursor = MESSAGE_MAX_LENGTH;
		}
	}

	tracker->song->set_message(song_text(text).get_data());
	// Compares with what the edit still shows, not with the shortened text. After a cut the two
	// differ, and that difference is what brings the stored message onto the screen.
	show_stored_message(message_edit->get_text(), cursor);
}

/* instrument mode */

void VariablesScreen::instrument_mode_pressed() {

	if (updating)
		return;
	// The button has already changed, so its state names the mode being asked for. The song itself
	// stays as it is until "Ok".
	question_label->set_text(instrument_mode_check->is_checked() ? "Go to Instrument Mode?" : "Go to Sample Mode?");
	if (question_window)
		question_window->show();
}

void VariablesScreen::mode_question_ok() {

	if (question_window)
		question_window->hide();
	bool instruments = instrument_mode_check->is_checked();
	// Playback ends before the mode changes, so the song is not playing while its instruments are
	// made.
	tracker->player->stop();
	{
		// The inner block releases the lock before instrument_mode_changed runs its listeners,
		// which could take long or want the lock themselves.
		AudioLock lock;
		tracker->song->set_use_instruments(instruments);
		// Instruments are made only on the way into instrument mode; going back to samples leaves
		// the existing ones in place.
		if (instruments)
			tracker->song->make_instruments_from_samples();
	}
	instrument_mode_changed.call();
}

void VariablesScreen::mode_question_cancelled() {

	// The flag keeps this correction from raising the question again, should the button report it.
	updating = true;
	instrument_mode_check->set_checked(!instrument_mode_check->is_checked());
	updating = false;
}

void VariablesScreen::open_chorus_window() {

	// There is no window to show until set_in_window has run inside one.
	if (chorus_window)
		chorus_window->show();
}

/* lifecycle */

VariablesScreen::~VariablesScreen() {

	// children that report a last change while they go write nothing
	updating = true;

	// the chorus spin boxes belong to the chorus window once it exists
	if (!chorus_window) {
		// Without the windows nothing else owns these fields. The label belongs to the question
		// window, but set_in_window builds both windows together, so one test covers it too.
		delete chorus_depth_spin;
		delete chorus_rate_spin;
		delete chorus_delay_spin;
		delete chorus_stereo_spin;
		delete question_label;
	}
}

// Builds the widgets first, connects their signals next and fills them from the song last.
// p_tracker must already have its song, because update_from_song reads it before the constructor
// returns.
VariablesScreen::VariablesScreen(TrackerCore *p_tracker) :
		tracker(p_tracker),
		updating(false),
		name_edit(nullptr),
		message_edit(nullptr),
		message_scroll(nullptr),
		tempo_spin(nullptr),
		speed_spin(nullptr),
		global_volume_spin(nullptr),
		mixing_volume_spin(nullptr),
		separation_spin(nullptr),
		instrument_mode_check(nullptr),
		old_effects_check(nullptr),
		compatible_gxx_check(nullptr),
		stereo_check(nullptr),
		linear_slides_check(nullptr),
		reverb_combo(nullptr),
		chorus_combo(nullptr),
		chorus_window(nullptr),
		chorus_depth_spin(nullptr),
		chorus_rate_spin(nullptr),
		chorus_delay_spin(nullptr),
		chorus_stereo_spin(nullptr),
		question_label(nullptr),
		question_window(nullptr),
		left_column(nullptr) {

	/* left column */
	left_column = new GUI::VBoxContainer;
	add_frame(left_column, LEFT_STRETCH);

	GUI::VBoxContainer *upper = new GUI::VBoxContainer;
	left_column->add_frame(upper, 0);

	GUI::MarginGroup *speed_group = new GUI::MarginGroup("Speed/Tempo");
	upper->add_frame(speed_group, 0);
	// Two columns, as add_grid_row adds a label and then a spin box for each row.
	GUI::GridContainer *speed_grid = new GUI::GridContainer(2);
	speed_group->add_frame(speed_grid, 0);
	tempo_spin = make_spin(TEMPO_MIN, TEMPO_MAX);
	add_grid_row(speed_grid, "Tempo", tempo_spin);
	speed_spin = make_spin(SPEED_MIN, SPEED_MAX);
	add_grid_row(speed_grid, "Speed", speed_spin);

	GUI::MarginGroup *volume_group = new GUI::MarginGroup("Volume");
	upper->add_frame(volume_group, 0);
	GUI::GridContainer *volume_grid = new GUI::GridContainer(2);
	volume_group->add_frame(volume_grid, 0);
	global_volume_spin = make_spin(0, VOLUME_MAX);
	add_grid_row(volume_grid, "Global", global_volume_spin);
	mixing_volume_spin = make_spin(0, VOLUME_MAX);
	add_grid_row(volume_grid, "Mixing", mixing_volume_spin);
	separation_spin = make_spin(0, VOLUME_MAX);
	add_grid_row(volume_grid, "Stereo", separation_spin);

	GUI::VBoxContainer *lower = new GUI::VBoxContainer;
	left_column->add_frame(lower, 0);

	GUI::MarginGroup *compat_group = new GUI::MarginGroup("Compatibility");
	lower->add_frame(compat_group, 0);
	GUI::GridContainer *compat_grid = new GUI::GridContainer(1);
	compat_group->add_frame(compat_grid, 0);
	instrument_mode_check = new GUI::CheckButton("Instrument Mode");
	compat_grid->add_frame(instrument_mode_check, false, false);
	compat_grid->add_frame(new GUI::HSeparator, false, false);
	old_effects_check = new GUI::CheckButton("Old Effects");
	compat_grid->add_frame(old_effects_check, false, false);
	compatible_gxx_check = new GUI::CheckButton("Compatible GXX");
	compat_grid->add_frame(compatible_gxx_check, false, false);
	stereo_check = new GUI::CheckButton("Stereo");
	compat_grid->add_frame(stereo_check, false, false);
	linear_slides_check = new GUI::CheckButton("Linear Slides");
	compat_grid->add_frame(linear_slides_check, false, false);

	GUI::MarginGroup *reverb_group = new GUI::MarginGroup("Reverb Preset");
	lower->add_frame(reverb_group, 0);
	reverb_combo = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	reverb_group->add_frame(reverb_combo, 0);
	for (int i = 0; i < REVERB_PRESET_COUNT; i++)
		reverb_combo->add_string(REVERB_PRESET_NAMES[i]);

	GUI::MarginGroup *chorus_group = new GUI::MarginGroup("Chorus Preset");
	lower->add_frame(chorus_group, 0);
	GUI::HBoxContainer *chorus_row = new GUI::HBoxContainer;
	chorus_group->add_frame(chorus_row, 0);
	chorus_combo = new GUI::ComboBox(GUI::ComboBox::MODE_READ_ONLY);
	chorus_row->add_frame(chorus_combo, 1);
	for (int i = 0; i < CHORUS_PRESET_COUNT; i++)
		chorus_combo->add_string(CHORUS_PRESET_NAMES[i]);
	// Opens the window with the four chorus values; a preset chosen in the combo takes effect
	// without it.
	GUI::Button *chorus_set = new GUI::Button("set");
	chorus_row->add_frame(chorus_set, 0);

	/* right column */
	GUI::VBoxContainer *right_column = new GUI::VBoxContainer;
	add_frame(right_column, RIGHT_STRETCH);

	GUI::MarginGroup *name_group = new GUI::MarginGroup("Song Name");
	right_column->add_frame(name_group, 0);
	name_edit = new GUI::LineEdit(GUI::String());
	// The edit keeps to this length itself, whereas the message is cut afterwards in
	// message_changed.
	name_edit->set_max_length(NAME_MAX_LENGTH);
	name_group->add_frame(name_edit, 0);

	GUI::MarginGroup *message_group = new GUI::MarginGroup("Message");
	right_column->add_frame(message_group, 1);
	GUI::HBoxContainer *message_row = new GUI::HBoxContainer;
	message_group->add_frame(message_row, 1);
	message_edit = new GUI::TextEdit;
	message_row->add_frame(message_edit, 1);
	message_scroll = new GUI::VScrollBar;
	message_row->add_frame(message_scroll, 0);
	// The bar works on the text edit's own range, so the row that show_stored_message restores
	// moves both.
	message_scroll->set_range(message_edit->get_range(), false);
	message_scroll->set_auto_hide(true);
	message_scroll->hide();

	/* chorus window fields, placed by set_in_window */
	chorus_rate_spin = make_chorus_spin(CHORUS_RATE_LIMITS);
	chorus_delay_spin = make_chorus_spin(CHORUS_DELAY_LIMITS);
	chorus_depth_spin = make_chorus_spin(CHORUS_DEPTH_LIMITS);
	chorus_stereo_spin = make_chorus_spin(CHORUS_STEREO_LIMITS);
	question_label = new GUI::Label(GUI::String(), GUI::Label::ALIGN_LEFT);

	/* connections */
	name_edit->text_changed_signal.connect(this, &VariablesScreen::song_name_edited);
	message_edit->text_changed_signal.connect(this, &VariablesScreen::message_changed);
	// Connected after the ranges have their limits. Earlier, setting a limit could have called
	// apply_to_song while other widgets were still null.
	GUI::SpinBox *spins[] = {
		tempo_spin, speed_spin, global_volume_spin, mixing_volume_spin, separation_spin,
		chorus_depth_spin, chorus_rate_spin, chorus_delay_spin, chorus_stereo_spin
	};
	for (GUI::SpinBox *spin : spins)
		spin->get_range()->value_changed_signal.connect(this, &VariablesScreen::spin_value_changed);
	// This button has its own slot because the change needs a confirmation; the four switches
	// below apply at once.
	instrument_mode_check->pressed_signal.connect(this, &VariablesScreen::instrument_mode_pressed);
	old_effects_check->pressed_signal.connect(this, &VariablesScreen::apply_to_song);
	compatible_gxx_check->pressed_signal.connect(this, &VariablesScreen::apply_to_song);
	stereo_check->pressed_signal.connect(this, &VariablesScreen::apply_to_song);
	linear_slides_check->pressed_signal.connect(this, &VariablesScreen::apply_to_song);
	reverb_combo->item_selected_signal.connect(this, &VariablesScreen::reverb_preset_selected);
	chorus_combo->item_selected_signal.connect(this, &VariablesScreen::chorus_preset_selected);
	chorus_set->pressed_signal.connect(this, &VariablesScreen::open_chorus_window);

	// Until this call the widgets hold starting values that have nothing to do with the song, so
	// no change may be reported before it.
	update_from_song();
}
