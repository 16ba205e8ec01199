#ifndef MAIN_VU_H
#define MAIN_VU_H

#include "gui/base/frame.h"

// Stereo peak meter: the left channel in the upper half, the right one in
// the lower half, as striped bars shading from COLOR_VU_MIN to COLOR_VU_MAX.
// Levels are on the sound driver's peak scale (1023 is full scale).
class MainVU : public GUI::Widget {

	int peak_left;
	int peak_right;

public:
	enum {
		FULL_SCALE = 1024, // levels at or above light the whole row
		DECAY_PER_SECOND = 1024
	};

	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;

	// each level rises to the new peak when that is higher; redraws
	void set_peaks(int p_left, int p_right);
	// lets both levels fall by the time passed
	void decay(int p_ms);
	int get_peak_left() const { return peak_left; }
	int get_peak_right() const { return peak_right; }

	MainVU();
	~MainVU() override;
};

#endif
