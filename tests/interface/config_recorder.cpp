/*
 * Turns the signals of a configuration load into lines of text that a test can compare. The
 * constructor makes the connections, so a recorder must be built before the load, and its events
 * add up over several loads until a test clears them.
 */
#include "tests/interface/config_recorder.h"

std::string utf8_of(const GUI::String &p_text) {
	// The text is copied into the result before the temporary buffer goes away.
	return p_text.utf8().get_data();
}

GUI::String text_of(const std::string &p_utf8) {
	GUI::String s;
	s.parse_utf8(p_utf8.c_str());
	return s;
}

void ConfigRecorder::on_entry(GUI::String p_section, GUI::String p_key, GUI::String p_value) {
	events.push_back("entry " + utf8_of(p_section) + "|" + utf8_of(p_key) + "|" + utf8_of(p_value));
}

void ConfigRecorder::on_begin(GUI::String p_section) {
	events.push_back("begin " + utf8_of(p_section));
}

void ConfigRecorder::on_end(GUI::String p_section) {
	events.push_back("end " + utf8_of(p_section));
}

void ConfigRecorder::on_finished() {
	events.push_back("finished");
}

ConfigRecorder::ConfigRecorder(ConfigApi *p_config) {
	p_config->entry_signal.connect(this, &ConfigRecorder::on_entry);
	p_config->section_begin_signal.connect(this, &ConfigRecorder::on_begin);
	p_config->section_end_signal.connect(this, &ConfigRecorder::on_end);
	p_config->load_finished_signal.connect(this, &ConfigRecorder::on_finished);
}
