/*
 * Builds the tracker's main window and keeps its title, Instruments tab, page focus and skin boxes
 * in step with the song and the user. The constructor lays out top bar, status row, tabs and
 * screen stack, then adds screens, dialogs and the indicator timer, and ends with a new song
 * recorded as saved. After that, control arrives through signals: menus pass an item number to
 * their handler, and a tab change stores the focus of the page being left and restores that of the
 * page entered. refresh_all brings screens, tab and title up to date with the song in
 * tracker_core.
 */
#include "interface/interface.h"

#include "editing/editor_core.h"
#include "gui/base/painter.h"
#include "gui/base/skin.h"
#include "gui/base/timer.h"
#include "gui/base/window.h"
#include "gui/containers/box_container.h"
#include "gui/containers/stack_container.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/menu_box.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/range.h"
#include "gui/widgets/separator.h"
#include "gui/widgets/spin_box.h"
#include "gui/widgets/tab_bar.h"
#include "gui/widgets/text_view.h"
#include "interface/default_key_binds.h"
#include "interface/gray_images.h"
#include "interface/main_vu.h"
#include "interface/pl_skin.h"
#include "interface/playback_button.h"
#include "song/song.h"

namespace {

const char *const TITLE_PREFIX = "PlumoTracker v";
const char *const TITLE_NO_NAME = " - untitled song";
const char *const ICON_TITLE = "plumo";
const char *const ABOUT_SECOND_LINE = "A music tracker for IT, XM, S3M and MOD modules.";
const char *const ABOUT_ADDRESS = "";

const char *const NOTICE_TEXT =
		"Welcome to PlumoTracker!\n"
		"\n"
		"This is the first public release. It is young and may still contain "
		"defects: save your work often, and keep copies of songs you care about.\n"
		"\n"
		"If something goes wrong, please write down what you did and what happened, "
		"and send it to the author by e-mail. Every report helps to make the "
		"program stable.\n"
		"\n"
		"Press Ok to start. This notice is shown on the first start only.";

// The order must follow the Tab enum, because tabs are added by position and later addressed by
// constants such as TAB_INSTRUMENTS.
const char *const TAB_NAMES[Interface::TAB_COUNT] = { "Patterns", "Samples", "Instruments", "Variables" };

GUI::String version_text() {
	// The prefix ends in "v", so major 1 and minor 0 give a text ending in "v1.0". Window title
	// and about box both use it.
	return GUI::String(TITLE_PREFIX) + GUI::String::num(Interface::VERSION_MAJOR) + "." + GUI::String::num(Interface::VERSION_MINOR);
}

} // namespace

Interface::Interface(GUI::Window *p_window, Mixer *p_mixer, ConfigApi *p_config) :
		tracker_core(p_mixer),
		song_menu(nullptr),
		settings_menu(nullptr),
		help_menu(nullptr),
		status_message_ms(0),
		status_label(nullptr),
		memory_label(nullptr),
		window(p_window),
		top_box(nullptr),
		screen_stack(nullptr),
		octave_spin(nullptr),
		vu_meter(nullptr),
		tab_bar(nullptr),
		message_box(nullptr),
		about_box(nullptr),
		top_bar(nullptr),
		pattern_screen(nullptr),
		sample_screen(nullptr),
		instrument_screen(nullptr),
		variables_screen(nullptr),
		song_dialog(nullptr),
		new_song_window(nullptr),
		cleanup_window(nullptr),
		quit_window(nullptr),
		exit_requested(false),
		song_does_not_fit(false),
		does_not_fit_question(nullptr),
		pending_save_takes_name(false),
		saved_fingerprint(0),
		new_song_fingerprint(0),
		save_changes_question(nullptr),
		pending_action(PENDING_NONE),
		sound_driver_dialog(nullptr),
		mixer_dialog(nullptr),
		keyboard_dialog(nullptr),
		interface_settings_dialog(nullptr),
		command_list_help(nullptr),
		skins_help(nullptr),
		wav_saver_dialog(nullptr),
		paths_dialog(nullptr),
		indicator_timer_id(-1),
		config(p_config) {

	// Cleared before any signal is connected, since tab_leaving and tab_entered test these
	// pointers for null.
	for (int i = 0; i < TAB_COUNT; i++) {
		pages[i] = nullptr;
		saved_focus[i] = nullptr;
	}

	GUI::VBoxContainer *root_box = new GUI::VBoxContainer;
	window->set_root_frame(root_box);
	window->key_signal.connect(this, &Interface::global_key);
	root_box->set_separation(0);

	top_box = new GUI::VBoxContainer;
	root_box->add_frame(top_box, 0);
	top_bar = new GUI::HBoxContainer;
	top_box->add_frame(top_bar, 0);
	build_top_bar();

	GUI::HBoxContainer *status_row = new GUI::HBoxContainer;
	top_box->add_frame(status_row, 0);
	status_label = new GUI::Label("Stopped", GUI::Label::ALIGN_LEFT);
	status_row->add_frame(status_label, 1);
	status_row->add_frame(new GUI::Label("Memory:  "), 0);
	memory_label = new GUI::Label("0kb");
	status_row->add_frame(memory_label, 0);
	top_box->set_stylebox(window->get_skin()->get_stylebox(SB_TOP_STACK_FRAME));

	tab_bar = new GUI::TabBar;
	root_box->add_frame(tab_bar, 0);
	for (int i = 0; i < TAB_COUNT; i++)
		tab_bar->add_tab(TAB_NAMES[i]);
	tab_bar->set_focus_mode(0);
	// Hidden until update_instrument_tab finds that the song uses instruments.
	tab_bar->set_tab_visible(TAB_INSTRUMENTS, false);

	screen_stack = new GUI::StackContainer;
	root_box->add_frame(screen_stack, 1);
	// raise receives the tab index itself, so the stack has to hold its pages in the order of the
	// Tab enum.
	tab_bar->tab_changed_signal.connect(screen_stack, &GUI::StackContainer::raise);
	tab_bar->tab_changed_signal.connect(this, &Interface::tab_entered);
	tab_bar->tab_changing_signal.connect(this, &Interface::tab_leaving);

	create_screens();

	set_default_key_binds();
	screen_stack->set_stylebox(window->get_skin()->get_stylebox(SB_MAIN_STACK_FRAME));
	octave_spin->get_range()->set_value(tracker_core.editor->get_editing_octave());
	// Forgets any focus stored while the screens were being created, so the first visit to a page
	// goes to its first field.
	for (int i = 0; i < TAB_COUNT; i++)
		saved_focus[i] = nullptr;

	build_song_windows();
	exit_requested = false;

	create_dialogs();

	// At 60 ms the indicators are updated about 16 times a second.
	indicator_timer_id = window->get_timer()->create_timer(GUI::Method(this, &Interface::update_indicators), INDICATOR_INTERVAL_MS);

	message_box = new GUI::MessageBox(window, GUI::Window::PLACEMENT_CENTER);
	about_box = new GUI::MessageBox(window, GUI::Window::PLACEMENT_CENTER);

	window->skin_changed_signal.connect(this, &Interface::apply_skin_styles);
	update_title();
	build_about_box();
	status_message_ms = 0;

	// The order matters: the fingerprint has to be taken from the prepared song, or an untouched
	// new song would count as changed. The copy in new_song_fingerprint keeps the empty song's
	// value when saved_fingerprint later moves on.
	prepare_new_song();
	mark_song_saved();
	new_song_fingerprint = saved_fingerprint;
	// the grid takes the keys from the start (also behind the first notice)
	screen_focus_pattern_editor();
}

void Interface::build_top_bar() {

	song_menu = new GUI::MenuBox("Song..");
	// Item numbers follow the SongItem enum, and separators are not counted: "Export WAV" is
	// SONG_EXPORT_WAV, 4, although a separator stands before it. An item inserted in the middle
	// shifts the numbers after it.
	song_menu->add_item("New");
	song_menu->add_item("Open..");
	song_menu->add_item("Save");
	song_menu->add_item("Save As..");
	song_menu->add_separator();
	song_menu->add_item("Export WAV");
	song_menu->add_separator();
	song_menu->add_item("Clean Up");
	song_menu->add_separator();
	song_menu->add_item("Quit");
	song_menu->item_selected_signal.connect(this, &Interface::song_menu_selected);
	song_menu->set_focus_mode(0);
	top_bar->add_frame(song_menu, 0);

	// Pairs a button type with the method it runs, so a new transport button needs only a new row
	// in the table.
	struct TransportEntry {
		int type;
		void (Interface::*operation)();
	};
	static const TransportEntry TRANSPORT[] = {
		{ PlaybackButton::TYPE_PREVIOUS_ORDER, &Interface::on_previous_order },
		{ PlaybackButton::TYPE_PLAY_SONG, &Interface::on_play_song },
		{ PlaybackButton::TYPE_STOP, &Interface::on_stop },
		{ PlaybackButton::TYPE_NEXT_ORDER, &Interface::on_next_order },
		{ PlaybackButton::TYPE_PLAY_PATTERN, &Interface::on_play_pattern },
		{ PlaybackButton::TYPE_PLAY_FROM_CURSOR, &Interface::on_play_from_cursor },
	};
	// Index 4 is the pattern button: previous, play, stop and next hold 0 to 3. A row inserted
	// before it requires this number to move too.
	const int GROUP_BREAK = 4; // a separator between the song and the pattern buttons

	top_bar->add_frame(new GUI::VSeparator, 0);
	for (int i = 0; i < (int)(sizeof(TRANSPORT) / sizeof(TRANSPORT[0])); i++) {
		if (i == GROUP_BREAK)
			top_bar->add_frame(new GUI::VSeparator, 0);
		PlaybackButton *button = new PlaybackButton(TRANSPORT[i].type, false);
		button->pressed_signal.connect(this, TRANSPORT[i].operation);
		top_bar->add_frame(button, 0);
	}
	top_bar->add_frame(new GUI::VSeparator, 0);

	top_bar->add_frame(new GUI::Label("Octave", GUI::Label::ALIGN_LEFT), 0);
	octave_spin = new GUI::SpinBox;
	octave_spin->set_minimum_size(GUI::Point(OCTAVE_SPIN_WIDTH, 0));
	octave_spin->get_range()->set_max(OCTAVE_MAX);
	octave_spin->get_line_edit()->set_focus_mode(0);
	octave_spin->get_range()->value_changed_signal.connect(this, &Interface::octave_changed);
	top_bar->add_frame(octave_spin, 0);

	top_bar->add_frame(new GUI::VSeparator, 0);
	vu_meter = new MainVU;
	top_bar->add_frame(vu_meter, 1);
	top_bar->add_frame(new GUI::VSeparator, 0);

	settings_menu = new GUI::MenuBox("Settings");
	// The order must match SettingsItem, as settings_menu_selected passes the number on unchanged.
	settings_menu->add_item("Audio Driver");
	settings_menu->add_item("Software Mixer");
	settings_menu->add_item("Keyboard");
	settings_menu->add_item("Interface");
	settings_menu->add_item("Default Paths");
	settings_menu->item_selected_signal.connect(this, &Interface::settings_menu_selected);
	settings_menu->set_focus_mode(0);
	top_bar->add_frame(settings_menu, 0);
	top_bar->add_frame(new GUI::VSeparator, 0);

	help_menu = new GUI::MenuBox("Help");
	help_menu->add_item("Command List");
	help_menu->add_item("Skins");
	help_menu->add_item("About");
	help_menu->set_focus_mode(0);
	help_menu->item_selected_signal.connect(this, &Interface::help_menu_selected);
	top_bar->add_frame(help_menu, 0);
}

void Interface::build_about_box() {

	GUI::Painter *painter = window->get_painter();
	about_box->content_vbox->add_frame(new GUI::Icon(create_gray_bitmap(painter, about_logo_image)), 0);
	about_box->content_vbox->add_frame(new GUI::Label(ABOUT_ADDRESS, GUI::Label::ALIGN_CENTER), 0);
	// the message label holds one line and stands under the content box: the
	// version stands here, above it, and the message is the second line
	about_box->content_vbox->add_frame(new GUI::Label(version_text(), GUI::Label::ALIGN_CENTER), 0);
	about_box->label->set_align(GUI::Label::ALIGN_CENTER);
	// The main window's icon is set here as well, since it is made with the same painter and
	// bitmap helper.
	painter->set_window_icon(create_gray_bitmap(painter, window_icon_image));
}

Interface::~Interface() {
}

/* InterfaceBase */

MixerDialog *Interface::get_mixer_dialog() {
	return mixer_dialog;
}

InterfaceSettingsDialog *Interface::get_interface_settings_dialog() {
	return interface_settings_dialog;
}

bool Interface::is_exit_requested() {
	return exit_requested;
}

TrackerCore *Interface::get_tracker_core() {
	// Points to a member, so the pointer is valid only as long as the Interface lives.
	return &tracker_core;
}

// The leading :: selects the global function. Without it the method would call itself without end.
void Interface::set_default_key_binds() {
	::set_default_key_binds();
}

void Interface::refresh_all() {

	refresh_screens();
	update_instrument_tab();
	update_title();
}

void Interface::show_first_release_notice() {

	// Keeps no record of having been shown, so the caller decides when the notice appears. The
	// long text goes into a TextView because the box's own label holds a single line.
	GUI::MessageBox *notice = new GUI::MessageBox(window, GUI::Window::PLACEMENT_THREE_QUARTERS);
	notice->content_vbox->add_frame(new GUI::TextView(NOTICE_TEXT, GUI::Label::ALIGN_LEFT), 1);
	notice->show("");
}

/* main window */

GUI::String Interface::make_title(const char *p_song_name) {

	GUI::String title = version_text();
	GUI::String name;
	// A null name leaves the string empty, so null and "" both end as the untitled title. A song
	// named "abc" gets " - abc" after the version.
	if (p_song_name)
		name = p_song_name;
	if (!name.empty())
		title += GUI::String(" - ") + name;
	else
		title += TITLE_NO_NAME;
	return title;
}

void Interface::update_title() {
	window->get_painter()->set_window_title(make_title(tracker_core.song->get_name()), ICON_TITLE);
}

void Interface::update_instrument_tab() {

	// Only the tab's visibility depends on the song's setting. The instrument list is refreshed in
	// both cases.
	tab_bar->set_tab_visible(TAB_INSTRUMENTS, tracker_core.song->get_use_instruments());
	screen_update_instrument_list();
}

void Interface::settings_menu_selected(int p_id) {
	show_settings_dialog(p_id);
}

void Interface::help_menu_selected(int p_id) {

	if (p_id == HELP_ABOUT) {
		about_box->show(ABOUT_SECOND_LINE); // under the version
		return;
	}
	show_help_window(p_id);
}

void Interface::tab_leaving(int p_index) {

	if (p_index < 0 || p_index >= TAB_COUNT)
		return;
	GUI::Frame *focus = window->get_focus();
	GUI::Frame *page = pages[p_index];
	// Focus outside the page, or on a tab without a page, is stored as null, so tab_entered falls
	// back to the first field instead of sending the keys to another part of the window.
	saved_focus[p_index] = (focus && page && page->is_ancestor_of(focus)) ? focus : nullptr;
}

void Interface::tab_entered(int p_index) {

	// One test covers negative numbers and TAB_PATTERNS, which is 0.
	if (p_index < TAB_SAMPLES || p_index >= TAB_COUNT)
		return; // the pattern page keeps the focus where it is
	GUI::Frame *target = saved_focus[p_index] ? saved_focus[p_index] : screen_first_field(p_index);
	if (target)
		target->grab_focus();
}

void Interface::apply_skin_styles() {

	// Repeats the constructor's two set_stylebox calls with the new skin's boxes. A container
	// given a skin box there needs a line here too, or it would keep the old look.
	screen_stack->set_stylebox(window->get_skin()->get_stylebox(SB_MAIN_STACK_FRAME));
	top_box->set_stylebox(window->get_skin()->get_stylebox(SB_TOP_STACK_FRAME));
}

void Interface::default_paths_changed() {
	screens_default_paths_changed();
	// song_dialog is used without a null test, so this must not run before the dialog has been
	// created.
	song_dialog->set_dir(default_paths.song_path);
}
