/*
 * Keeps a marked range of frames and clamps each end as it is set, so a limit must be in place
 * before the ends it should bound.
 */
#include "editing/sample_selection.h"

int SampleSelection::clamp(int p_frame) const {
	if (p_frame < 0)
		return 0;
	if (limit >= 0 && p_frame > limit)
		return limit;
	return p_frame;
}

void SampleSelection::clear() {
	active = false;
	begin = 0;
	end = 0;
	limit = -1;
}

void SampleSelection::set_begin(int p_frame) {
	begin = clamp(p_frame);
}

void SampleSelection::set_end(int p_frame) {
	end = clamp(p_frame);
}

bool SampleSelection::contains(int p_frame) const {
	return active && get_min() <= p_frame && p_frame <= get_max();
}
