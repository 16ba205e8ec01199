#ifndef SAMPLE_VIEWER_POSITIONS_H
#define SAMPLE_VIEWER_POSITIONS_H

#include "gui/base/frame.h"

class Player;
class SampleViewer;

// The strip above the waveform: a downward arrow over the column of every
// mixer voice that plays the shown sample, as the player's last snapshot of
// the playback has it. The owner repaints it while something plays.
class SampleViewerPositions : public GUI::Widget {

	int width;
	int height;
	Player *player;
	SampleViewer *viewer;

public:
	void set_player(Player *p_player) { player = p_player; }
	void set_sample_viewer(SampleViewer *p_viewer) { viewer = p_viewer; }

	void resized(const GUI::Point &p_new_size) override;
	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	GUI::Point compute_minimum_size() override;

	SampleViewerPositions();
	~SampleViewerPositions() override;
};

#endif
