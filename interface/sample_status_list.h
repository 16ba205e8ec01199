#ifndef INTERFACE_SAMPLE_STATUS_LIST_H
#define INTERFACE_SAMPLE_STATUS_LIST_H

#include "gui/widgets/range_owner.h"

class TrackerCore;

// The column beside the sample list: "P" for each visible sample a player
// voice is playing, shaded by the loudest such voice, "-" for the other
// samples that hold data. It shares the list's range, so it scrolls with it.
class SampleStatusList : public GUI::RangeOwner {

	TrackerCore *tracker; // not owned

public:
	enum {
		FULL_VOLUME = 256 // the loudest a player voice gets
	};

	// the colour of a voice of loudness p_loudness (1..FULL_VOLUME)
	static GUI::Color mark_color(const GUI::Color &p_min, const GUI::Color &p_max, int p_loudness);

	void draw(const GUI::Point &p_pos, const GUI::Point &p_size, const GUI::Rect &p_exposed) override;
	GUI::Point compute_minimum_size() override;

	~SampleStatusList() override;
	explicit SampleStatusList(TrackerCore *p_tracker);
};

#endif
