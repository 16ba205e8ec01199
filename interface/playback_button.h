#ifndef PLAYBACK_BUTTON_H
#define PLAYBACK_BUTTON_H

#include "gui/widgets/base_button.h"

// A transport button: no text, a vector icon by type inside the
// SB_PLAYBACK_BUTTON_* style boxes.
class PlaybackButton : public GUI::BaseButton {

	int button_type;
	bool plain;

public:
	enum ButtonType {
		TYPE_PREVIOUS_ORDER = 0,
		TYPE_PLAY_SONG = 1,
		TYPE_STOP = 2,
		TYPE_NEXT_ORDER = 3,
		TYPE_PLAY_PATTERN = 4,
		TYPE_PLAY_FROM_CURSOR = 5
	};

	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	GUI::Point compute_minimum_size() override;
	GUI::String get_type() override;

	int get_button_type() const { return button_type; }

	// p_plain: the arrow size is left out of the minimum size
	PlaybackButton(int p_type, bool p_plain);
	~PlaybackButton() override;
};

#endif
