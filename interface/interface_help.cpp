/*
 * Fills the help windows with text kept in the program: a reference of pattern commands and keys,
 * and notes on installing skins. The constructor picks the text by kind through get_help_text and
 * puts a text area beside a scroll bar that works on the same range. For the skin notes,
 * set_theme_folders can later replace the text with the notes plus three theme folders, each
 * turned into a full path by absolute_folder where it can be entered. The command list keeps its
 * first text, and its columns line up because FixedWidthTextEdit swaps the font.
 */
#include "interface/interface_help.h"

#include "gui/base/file_system.h"
#include "gui/containers/box_container.h"
#include "gui/widgets/scroll_bar.h"
#include "gui/widgets/text_edit.h"
#include "gui/widgets/window_box.h"
#include "interface/pl_skin.h"

namespace {

const GUI::Point INITIAL_SIZE(50, 50); // the placement enlarges it when shown

// laid out for a fixed-width font
const char *const COMMAND_LIST_TEXT =
		"\n"
		"Pattern Edit:\n"
		"-------------\n"
		"(global keys at the end)\n"
		"\n"
		" Summary of Effects.\n"
		"\n"
		"  Volume Column effects.\n"
		"\n"
		"   Ax Fine volume slide up by x\n"
		"   Bx Fine volume slide down by x\n"
		"   Cx Volume slide up by x\n"
		"   Dx Volume slide down by x\n"
		"   Ex Pitch slide down by x\n"
		"   Fx Pitch slide up by x\n"
		"   Gx Slide to note with speed x\n"
		"   Hx Vibrato with depth x\n"
		"\n"
		"  General effects.\n"
		"\n"
		"   Axx Set song speed (hex)\n"
		"   Bxx Jump to Order (hex)\n"
		"   Cxx Break to row xx (hex) of next pattern\n"
		"   D0x Volume slide down by x\n"
		"   Dx0 Volume slide up by x\n"
		"   DFx Fine volume slide down by x\n"
		"   DxF Fine volume slide up by x\n"
		"   Exx Pitch slide down by xx\n"
		"   EFx Fine pitch slide down by x\n"
		"   EEx Extra fine pitch slide down by x\n"
		"   Fxx Pitch slide up by xx\n"
		"   FFx Fine pitch slide up by x\n"
		"   FEx Extra fine pitch slide up by x\n"
		"   Gxx Slide to note with speed xx\n"
		"   Hxy Vibrato with speed x, depth y\n"
		"   Ixy Tremor with ontime x and offtime y\n"
		"   Jxy Arpeggio with halftones x and y\n"
		"   Kxx Dual Command: H00 & Dxx\n"
		"   Lxx Dual Command: G00 & Dxx\n"
		"   Mxx Set channel volume to xx (0->40h)\n"
		"   N0x Channel volume slide down by x\n"
		"   Nx0 Channel volume slide up by x\n"
		"   NFx Fine channel volume slide down by x\n"
		"   NxF Fine channel volume slide up by x\n"
		"   Oxx Set sample offset to yxx00h, y set with SAy\n"
		"   P0x Panning slide to right by x\n"
		"   Px0 Panning slide to left by x\n"
		"   PFx Fine panning slide to right by x\n"
		"   PxF Fine panning slide to left by x\n"
		"   Qxy Retrigger note every y ticks with volume modifier x\n"
		"     Values for x:\n"
		"       0: No volume change   8: Not used\n"
		"       1: -1                 9: +1\n"
		"       2: -2                 A: +2\n"
		"       3: -4                 B: +4\n"
		"       4: -8                 C: +8\n"
		"       5: -16                D: +16\n"
		"       6: *2/3               E: *3/2\n"
		"       7: *1/2               F: *2\n"
		"   Rxy Tremelo with speed x, depth y\n"
		"   S0x Unused\n"
		"   S1x Set chorus send level\n"
		"   S2x Unused\n"
		"   S3x Set vibrato waveform to type x\n"
		"   S4x Set tremelo waveform to type x\n"
		"   S5x Set panbrello waveform to type x\n"
		"     Waveforms for commands S3x, S4x and S5x:\n"
		"       0: Sine wave\n"
		"       1: Ramp down\n"
		"       2: Square wave\n"
		"       3: Random wave\n"
		"   S6x Pattern delay for x ticks\n"
		"   S70 Past note cut\n"
		"   S71 Past note off\n"
		"   S72 Past note fade\n"
		"   S73 Set NNA to note cut\n"
		"   S74 Set NNA to continue\n"
		"   S75 Set NNA to note off\n"
		"   S76 Set NNA to note fade\n"
		"   S77 Turn off volume envelope\n"
		"   S78 Turn on volume envelope\n"
		"   S79 Turn off panning envelope\n"
		"   S7A Turn on panning envelope\n"
		"   S7B Turn off pitch envelope\n"
		"   S7C Turn on pitch envelope\n"
		"   S8x Set panning position\n"
		"   S91 Set surround sound\n"
		"   SAy Set high value of sample offset yxx00h\n"
		"   SB0 Set loopback point\n"
		"   SBx Loop x times to loopback point\n"
		"   SCx Note cut after x ticks\n"
		"   SDx Note delay for x ticks\n"
		"   SEx Pattern delay for x rows\n"
		"   SFx Set parameterised MIDI Macro\n"
		"   T0x Tempo slide down by x\n"
		"   T1x Tempo slide up by x\n"
		"   Txx Set Tempo to xx (20h->0FFh)\n"
		"   Uxy Fine vibrato with speed x, depth y\n"
		"   Vxx Set global volume to xx (0->80h)\n"
		"   W0x Global volume slide down by x\n"
		"   Wx0 Global volume slide up by x\n"
		"   WFx Fine global volume slide down by x\n"
		"   WxF Fine global volume slide up by x\n"
		"   Xxx Set panning position (0->0FFh)\n"
		"   Yxy Panbrello with speed x, depth y\n"
		"   Zxx (0->7Fh) Frequency cutoff, (80h->8Fh) Q (Resonance)\n"
		"       (90h->FFh) Reverb send level.\n"
		"\n"
		"-=-=-=-=-=-=-=-=-=-=-=-=-=-<\n"
		"\n"
		" Default Pattern Edit Keys.\n"
		"\n"
		"   Grey +,-        Next/Previous pattern  (*)\n"
		"   Ctrl +,-        Next/Previous order's pattern  (*)\n"
		"\n"
		"   0-9             Change octave/volume/instrument\n"
		"   0-9, A-F        Change effectvalue\n"
		"   A-Z             Change effect\n"
		"   . (Period)      Clear field(s)\n"
		"   1               Note cut (^^^)\n"
		"   `               Note off (---) / Panning Toggle\n"
		"   Spacebar        Use last note/instrument/volume/effect/effectvalue\n"
		"   Enter           Get default note/instrument/volume/effect\n"
		"\n"
		"   <               Decrease instrument\n"
		"   >               Increase instrument\n"
		"   Grey /,*        Decrease/Increase octave\n"
		"   , (Comma)       Toggle edit mask for current field\n"
		"\n"
		"   Ins/Del         Insert/Delete a row to/from current channel\n"
		"   Alt-Ins/Del     Insert/Delete an entire row to/from pattern  (*)\n"
		"\n"
		"   Up/Down         Move up/down by the skipvalue (set with Alt 0-9)\n"
		"   Ctrl-Home/End   Move up/down by 1 row\n"
		"   Alt-Up/Down     Slide pattern up/down by 1 row\n"
		"   Left/Right      Move cursor left/right\n"
		"   Alt-Left/Right  Move forwards/backwards one channel\n"
		"   Tab/Shift-Tab   Move forwards/backwards to note column\n"
		"   PgUp/PgDn       Move up/down n lines (n=Row Hilight Major)\n"
		"   Ctrl-PgUp/PgDn  Move to top/bottom of pattern\n"
		"   Home            Move to start of column/start of line/start of pattern\n"
		"   End             Move to end of column/end of line/end ofpattern\n"
		"\n"
		"   Alt-Backspace   Revert pattern data  (*)\n"
		"   Ctrl-Backspace  Undo - any function with  (*) can be undone\n"
		"\n"
		"   Ctrl-C          Toggle centralise cursor\n"
		"   Ctrl-H          Toggle current row hilight\n"
		"   Shift+F2        Set pattern length/highlight\n"
		"\n"
		"  Block Functions.\n"
		"\n"
		"   Alt-B           Mark beginning of block\n"
		"   Alt-E           Mark end of block\n"
		"   Alt-L           Mark entire column/pattern\n"
		"   Shift-Arrows    Mark block\n"
		"   Alt-U           Unmark block/Release clipboard memory\n"
		"\n"
		"   Alt-Q           Raise notes by a semitone  (*)\n"
		"   Alt-A           Lower notes by a semitone  (*)\n"
		"   Alt-Shift-Q     Raise notes by an octave  (*)\n"
		"   Alt-Shift-A     Lower notes by an octave  (*)\n"
		"   Alt-S           Set Instrument  (*)\n"
		"   Alt-V           Set volume/panning  (*)\n"
		"   Alt-W           Wipe vol/pan not associated with a note/instrument  (*)\n"
		"   Alt-K           Slide volume/panning column  (*)\n"
		"   Alt-J           Volume amplifier  (*) / Fast volume attenuate  (*)\n"
		"\n"
		"   Alt-Z           Cut block  (*)\n"
		"   Alt-X           Slide effect value  (*)\n"
		" 2*Alt-X           Wipe all effect data  (*)\n"
		"\n"
		"   Alt-C           Copy block into clipboard\n"
		"   Alt-P           Paste data from clipboard  (*)\n"
		"   Alt-O           Overwrite with data from clipboard   (*)\n"
		"   Alt-M           Mix each row from clipboard with pattern data  (*)\n"
		" 2*Alt-M           Mix each field from clipboard with pattern data\n"
		"\n"
		"   Alt-F           Double block length  (*)\n"
		"   Alt-G           Halve block length  (*)\n"
		"   Alt-T           Time Scale Block (Linear)\n"
		"   Alt-Shift-T     Time Scale Block\n"
		"\n"
		" Playback Functions.\n"
		"\n"
		"   4               Play note under cursor\n"
		"   8               Play row\n"
		"\n"
		"   F9              Toggle current channel (Mute/Unmute)\n"
		"   F10             Solo current channel\n"
		"\n"
		"   Ctrl-F          Toggle playback tracing\n"
		"\n"
		"-=-=-=-=-=-=-=-=-=-=-=-=-=-<\n"
		"\n"
		" Global Keys.\n"
		"\n"
		"   F2              Pattern Editor / Pattern Editor Options\n"
		"   F3              Sample List\n"
		"   F4              Instrument List\n"
		"\n"
		"   F5              Play Song\n"
		"   F6              Play current pattern\n"
		"   Shift-F6        Play song from current Order\n"
		"   F7              Play from mark / current row\n"
		"   F8              Stop Playback\n"
		"\n"
		"   F11             Order List (in Pattern View)\n"
		"   F12             Song Variables & Message\n"
		;

// The numbered places stand in the order in which InterfaceSettingsDialog::load_theme tries its
// folders, and set_theme_folders numbers its paths the same way. The path after "2." in the added
// list therefore belongs to place 2 here. A change of the search order has to be made in all
// three.
const char *const SKINS_TEXT =
		"\n"
		"Installing Skins:\n"
		"-----------------\n"
		"\n"
		"A skin is a folder holding its \"skin.cfg\" and the\n"
		"bitmaps and font files that it names. Settings,\n"
		"Interface lists the skins of these folders and loads\n"
		"the one chosen; a skin found in more than one folder\n"
		"is taken from the first:\n"
		"\n"
		"1. \"skins\" in the folder of plumo.cfg: the folder the\n"
		"   tracker is started from, or $APPDATA/Plumo when\n"
		"   APPDATA is set. Install your own skins here.\n"
		"\n"
		"2. \"skins\" in the folder the tracker is started from.\n"
		"\n"
		"3. The skins installed with the tracker: \"skins\"\n"
		"   beside the executable in a build tree, or\n"
		"   share/plumo/skins under the install prefix.\n"
		;

// Goes between SKINS_TEXT and the numbered paths. SKINS_TEXT already ends its last line, so the
// newline at the front here makes one blank line, and the two at the end make another.
const char *const FOLDERS_HEADING = "\nThe folders read now:\n\n";
// Printed for an empty path instead of leaving the line out, so that the folders after it keep the
// numbers the notes give them.
const char *const FOLDER_NOT_FOUND = "(none)";

// A text editor in the theme's fixed-width face: the face the pattern grid
// draws with, which a theme gives fixed widths (the grid places its text
// by the width of a blank).
class FixedWidthTextEdit : public GUI::TextEdit {
public:
	// FONT_TEXT_EDIT alone is swapped, for FONT_PATTERN_EDITOR; another id reaches the base class
	// unchanged. The lookup itself stays in the base class, so this editor keeps no font of its
	// own and asks anew at each call.
	GUI::FontID get_font(int p_id) override {
		return GUI::TextEdit::get_font(p_id == GUI::FONT_TEXT_EDIT ? (int)FONT_PATTERN_EDITOR : p_id);
	}
};

// a folder as the user finds it: from the root
GUI::String absolute_folder(const GUI::String &p_dir) {
	// The creation function is a hook that may be unset. Then fs stays null, the path is shown
	// just as it was given, and the delete below does nothing, as deleting a null pointer has no
	// effect.
	GUI::FileSystem *fs = GUI::FileSystem::instance_func ? GUI::FileSystem::instance_func() : nullptr;
	GUI::String shown = p_dir;
	// change_dir returns true on failure, so the negated call means that the folder was entered.
	// Reading the current directory back then turns a relative path into a full one: with the
	// tracker started in /work, "skins" comes out as "/work/skins". A folder that cannot be
	// entered keeps the text it was given.
	if (fs && !fs->change_dir(p_dir))
		shown = fs->get_current_dir();
	delete fs;
	return shown;
}

} // namespace

// The pointers are to string constants, so the caller frees nothing and may keep them. An unknown
// kind gives an empty string and not null, which lets the constructor pass the result straight to
// set_text.
const char *InterfaceHelp::get_help_text(int p_kind) {

	switch (p_kind) {
		case KIND_COMMAND_LIST:
			return COMMAND_LIST_TEXT;
		case KIND_SKINS:
			return SKINS_TEXT;
		default:
			return "";
	}
}

// Builds the whole text anew from SKINS_TEXT and replaces what the window shows, so a second call
// does not add a second list. The paths are resolved during the call and not followed afterwards;
// when a folder changes, this has to be called again.
void InterfaceHelp::set_theme_folders(const GUI::String &p_user, const GUI::String &p_local, const GUI::String &p_installed) {

	if (kind != KIND_SKINS)
		return;
	GUI::String text = GUI::String(SKINS_TEXT) + FOLDERS_HEADING;
	const GUI::String *folders[] = { &p_user, &p_local, &p_installed };
	int number = 0;
	for (const GUI::String *folder : folders) {
		// An empty path is caught before absolute_folder, as there is no folder to enter. With an
		// empty user path and a local path of /work/skins the list begins "1. (none)" and "2.
		// /work/skins".
		GUI::String shown = folder->empty() ? GUI::String(FOLDER_NOT_FOUND) : absolute_folder(*folder);
		text += GUI::String::num(++number) + ". " + shown + "\n";
	}
	text_edit->set_text(text);
	text_edit->set_cursor_row(0);
}

// Deletes nothing itself: the frames made in the constructor were handed to the root frame and its
// containers, and text_edit is just a second pointer to one of them.
InterfaceHelp::~InterfaceHelp() {
}

// The frames nest as window box, horizontal box, then text area and scroll bar side by side.
// text_edit is kept in a member because set_theme_folders and get_text_edit need it after
// construction.
InterfaceHelp::InterfaceHelp(GUI::Window *p_parent, int p_kind) :
		GUI::Window(p_parent, MODE_POPUP, PLACEMENT_THREE_QUARTERS),
		kind(p_kind),
		text_edit(nullptr) {

	GUI::WindowBox *window_box = new GUI::WindowBox("Help!", true);
	set_root_frame(window_box);
	GUI::HBoxContainer *hbox = new GUI::HBoxContainer;
	window_box->add_frame(hbox, 1);
	// the command list is laid out in columns of blanks
	text_edit = p_kind == KIND_COMMAND_LIST ? new FixedWidthTextEdit : new GUI::TextEdit;
	hbox->add_frame(text_edit, 1);
	GUI::VScrollBar *scroll = new GUI::VScrollBar;
	hbox->add_frame(scroll, 0);

	text_edit->set_text(get_help_text(p_kind));

	// The scroll bar takes the text area's own range object instead of a separate one, so both
	// work on the same value and no signal has to be connected between them.
	scroll->set_range(text_edit->get_range(), false);
	scroll->set_auto_hide(true);
	scroll->hide();

	set_size(INITIAL_SIZE);
	text_edit->set_cursor_row(0);
	// This range is the one shared with the text area, so setting it to 0 moves the value for both
	// to the top.
	scroll->get_range()->set_value(0);
}
