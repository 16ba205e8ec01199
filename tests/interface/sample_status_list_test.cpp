#include <gtest/gtest.h>

#include <string>

#include "gui/widgets/list.h"
#include "gui/widgets/range.h"
#include "editing/note_preview.h"
#include "interface/sample_status_list.h"
#include "song/note.h"
#include "song/pattern.h"
#include "tests/interface/sample_screen_bench.h"

using GUI::Color;
using GUI::Point;
using GUI::Rect;

namespace {

struct Mark {
	std::string text;
	Color tint;
	int top = -1; // screen y of the glyph's top
};

class SampleStatus : public ::testing::Test {
protected:
	SampleScreenBench b;
	SampleStatusList *status = nullptr;
	GUI::List *list = nullptr;

	void SetUp() override {
		status = b.screen->get_status_list();
		list = b.screen->get_sample_list();
	}
	int top_margin() {
		return b.h.painter->get_stylebox_margin(b.h.skin->get_stylebox(GUI::SB_LIST_NORMAL), GUI::StyleBox::MARGIN_TOP);
	}
	Rect row_area(GUI::Frame *p_frame, int p_row) {
		Rect r = b.h.frame_rect(p_frame);
		int rh = list->get_row_height();
		return Rect(Point(r.x, r.y + top_margin() + p_row * rh), Point(r.w, rh));
	}
	Mark mark(int p_row) { return glyphs_in(row_area(status, p_row)); }
	Mark glyphs_in(const Rect &p_area) {
		Mark m;
		m.text = b.rec()->glyph_text(p_area);
		for (const auto &blit : b.rec()->screen_blits)
			if (blit.bitmap == b.rec()->font_bitmap && p_area.has_point(blit.pos)) {
				m.tint = blit.tint;
				m.top = blit.pos.y;
				break;
			}
		return m;
	}
	void redraw() {
		b.rec()->clear_screen_records();
		b.h.redraw_all();
	}
	Color skin_color(int p_id) { return b.h.skin->get_color(p_id); }
};

TEST_F(SampleStatus, MarksShowPlayingSamplesShadedByTheLoudestVoice) {

	for (int s : { 0, 1, 2, 3, 5 })
		b.give_data(s);
	const Color min = skin_color(COLOR_SAMPLE_POS_MINVOL);
	const Color max = skin_color(COLOR_SAMPLE_POS_MAXVOL);
	ASSERT_EQ(min, Color(150, 150, 150));
	ASSERT_EQ(max, Color(0, 0, 0));

	b.place_voice(0, 1, 0); // silent, still playing
	b.place_voice(1, 2, 256);
	b.place_voice(2, 3, 64);
	b.place_voice(3, 3, 192); // the louder of two decides
	b.place_voice(4, 4, 256); // a slot without data shows nothing
	b.place_voice(5, 120, 256); // outside the slots: ignored
	b.place_voice(6, -1, 256);
	redraw();

	struct Row {
		int row;
		const char *text;
		Color tint;
	};
	const Row rows[] = {
		{ 0, "-", skin_color(GUI::COLOR_LIST_FONT) },
		{ 1, "P", min }, // loudness 1 truncates to the minimum
		{ 2, "P", max },
		{ 3, "P", Color(38, 38, 38) }, // 150 - 150 * 192 / 256, toward zero
		{ 4, "", Color() },
		{ 5, "-", skin_color(GUI::COLOR_LIST_FONT) },
		{ 6, "", Color() },
	};
	for (const Row &r : rows) {
		Mark m = mark(r.row);
		EXPECT_EQ(m.text, r.text) << "row " << r.row;
		if (*r.text) {
			EXPECT_EQ(m.tint, r.tint) << "row " << r.row;
		}
	}
	EXPECT_EQ(SampleStatusList::mark_color(min, max, 128), Color(75, 75, 75));
}

// The preview plays on the mixer's last voice, of which the player keeps an
// old record (slot 0 here): no slot is marked by it. A voice the mixer plays
// with the slot's own data is.
TEST_F(SampleStatus, AVoiceThatPlaysOtherDataThanItsRecordSaysMarksNothing) {

	b.give_data(0);
	b.give_data(2);
	b.give_data(4);
	const int last = b.mixer.get_max_voices() - 1;
	ASSERT_EQ(b.core->player->get_voice_sample(last), 0);
	b.screen->set_current_sample(4);
	b.core->note_preview->preview_sample_note(48);
	ASSERT_TRUE(b.core->player->is_voice_active(last));

	b.place_voice(3, 2, 256);
	b.mixer.setup_voice(3, b.song->get_sample(2)->get_sample_id(), 0);
	b.core->player->publish_snapshot();
	redraw();
	EXPECT_EQ(mark(0).text, "-");
	EXPECT_EQ(mark(2).text, "P");
	EXPECT_EQ(mark(4).text, "-");
}

// The song's own notes, played by the player through the mixer: each slot a
// sounding note plays is marked, a cut note's slot no longer, and nothing is
// left marked after stop.
TEST_F(SampleStatus, MarksFollowTheNotesOfThePlayingSong) {

	const int frames = 200000; // longer than the rows played
	for (int s : { 0, 2, 5 })
		b.give_data(s, frames);
	Pattern *pattern = b.song->get_pattern(0);
	pattern->set_note(0, 0, Note(60, 2));
	pattern->set_note(1, 0, Note(60, 5));
	pattern->set_note(0, 2, Note(Note::CUT));
	Player *player = b.core->player;
	const int chunk = 256;
	auto play_until_row = [&](int p_row) {
		for (int i = 0; i < frames / chunk && player->get_current_row() < p_row; i++)
			b.mixer.process(chunk);
		b.mixer.process(chunk);
	};
	auto marks = [&]() {
		redraw();
		return mark(0).text + mark(2).text + mark(5).text;
	};

	player->play_pattern(0);
	play_until_row(0);
	EXPECT_EQ(marks(), "-PP");
	play_until_row(3);
	ASSERT_EQ(player->get_current_row(), 3);
	EXPECT_EQ(marks(), "--P");
	player->stop();
	b.mixer.process(chunk);
	EXPECT_EQ(marks(), "---");
}

TEST_F(SampleStatus, MarksScrollWithTheList) {

	b.give_data(10);
	b.give_data(12);
	b.place_voice(0, 12, 256);
	ASSERT_EQ(status->get_range(), list->get_range());
	list->get_range()->set_value(10);
	b.h.settle();
	ASSERT_EQ(list->get_scroll_row(), 10);
	redraw();
	EXPECT_EQ(mark(0).text, "-");
	EXPECT_EQ(mark(1).text, "");
	EXPECT_EQ(mark(2).text, "P");
}

TEST_F(SampleStatus, NothingIsDrawnPastTheLastSlot) {

	b.give_data(90);
	b.give_data(98);
	b.place_voice(0, 98, 256);
	// alone, on a range that goes past the slots
	WidgetHarness h(WidgetHarness::PAINTER_RECORDING, Point(100, 400), new PLSkin);
	SampleStatusList *alone = h.place(new SampleStatusList(b.core), Rect(Point(0, 0), Point(30, 400)));
	alone->get_range()->set_value(90);
	h.get_recorder()->clear_screen_records();
	h.redraw_all();
	EXPECT_EQ(h.get_recorder()->glyph_text(Rect(Point(0, 0), Point(30, 400))), "-P");
}

TEST_F(SampleStatus, EachMarkStandsLevelWithItsListRow) {

	b.give_data(3, 64, "Kick");
	b.screen->update_sample_list();
	redraw();
	Mark m = mark(3);
	Mark row = glyphs_in(row_area(list, 3));
	ASSERT_EQ(m.text, "-");
	ASSERT_EQ(row.text.substr(0, 2), "04");
	EXPECT_EQ(m.top, row.top);
}

TEST_F(SampleStatus, ThePeriodicUpdateRepaintsTheMarks) {

	b.give_data(0);
	redraw();
	ASSERT_EQ(mark(0).text, "-");
	b.place_voice(0, 0, 256);
	b.rec()->clear_screen_records();
	b.screen->update_playback_position();
	b.h.settle();
	EXPECT_EQ(mark(0).text, "P");
}

} // namespace
