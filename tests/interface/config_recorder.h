#ifndef TESTS_INTERFACE_CONFIG_RECORDER_H
#define TESTS_INTERFACE_CONFIG_RECORDER_H

#include <string>
#include <vector>

#include "interface/config_api.h"

// Logs the reading signals of a ConfigApi as lines of UTF-8 text:
// "begin S", "end S", "entry S|k|v" and "finished".
class ConfigRecorder : public GUI::SignalTarget {
public:
	std::vector<std::string> events;

	void on_entry(GUI::String p_section, GUI::String p_key, GUI::String p_value);
	void on_begin(GUI::String p_section);
	void on_end(GUI::String p_section);
	void on_finished();

	explicit ConfigRecorder(ConfigApi *p_config);
};

std::string utf8_of(const GUI::String &p_text);
GUI::String text_of(const std::string &p_utf8);

#endif
