#ifndef INTERFACE_PATTERN_EDITOR_TOP_H
#define INTERFACE_PATTERN_EDITOR_TOP_H

#include "gui/base/frame.h"

class EditorCore;

namespace GUI {
class CheckButton;
class Slider;
class Window;
} // namespace GUI

// The channel header strip above the pattern grid: "Track NN" for each
// visible channel column; a press opens the channel's initial settings.
class PatternEditorTop : public GUI::Widget {

	int selected_channel; // -1 while none is edited and while filling
	int hovered_column; // -1 for none
	EditorCore *editor;
	GUI::Window *popup; // owned by the strip's window
	GUI::CheckButton *mute_check;
	GUI::CheckButton *surround_check;
	GUI::Slider *volume_slider;
	GUI::Slider *pan_slider;
	GUI::Slider *chorus_slider;
	GUI::Slider *reverb_slider;

	int get_column_width();
	GUI::Slider *add_slider_group(GUI::Frame *p_box, const char *p_title, double p_min, double p_max, GUI::CheckButton **r_check, const char *p_check_text);

	void mute_toggled(bool p_mute);
	void surround_toggled(bool p_surround);
	void volume_changed(double p_value);
	void pan_changed(double p_value);
	void chorus_changed(double p_value);
	void reverb_changed(double p_value);

public:
	enum {
		PAN_CENTER = 32, // the pan slider shows pan minus this
	};

	GUI::Signal<GUI::Method> mute_changed;

	GUI::Window *get_popup() const { return popup; }
	int get_selected_channel() const { return selected_channel; }
	int get_hovered_column() const { return hovered_column; }
	// the popup's controls; null until the strip is in a window
	GUI::CheckButton *get_mute_check() const { return mute_check; }
	GUI::CheckButton *get_surround_check() const { return surround_check; }
	GUI::Slider *get_volume_slider() const { return volume_slider; }
	GUI::Slider *get_pan_slider() const { return pan_slider; }
	GUI::Slider *get_chorus_slider() const { return chorus_slider; }
	GUI::Slider *get_reverb_slider() const { return reverb_slider; }

	void set_in_window() override;
	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	void mouse_button(const GUI::Point &p_pos, int p_button, bool p_pressed, int p_modifiers) override;
	void mouse_motion(const GUI::Point &p_pos, const GUI::Point &p_relative, int p_buttons) override;
	void mouse_leave() override;
	GUI::Point compute_minimum_size() override;

	explicit PatternEditorTop(EditorCore *p_editor);
	~PatternEditorTop() override;
};

#endif
