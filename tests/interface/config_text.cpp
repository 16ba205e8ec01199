/*
 * Feeds text to a ConfigFile and gets it back through one file in a temporary folder, turning the
 * failure flags of load and save around.
 */
#include "tests/interface/config_text.h"

#include "tests/interface/config_recorder.h"

namespace {
const char *const FILE_NAME = "plumo.cfg";
}

bool ConfigText::load(const std::string &p_text) {
	dir.write(FILE_NAME, p_text);
	return !config.load();
}

std::string ConfigText::save() {
	if (config.save())
		return std::string();
	return dir.read(FILE_NAME);
}

ConfigText::ConfigText() :
		config(&file) {
	config.set_path(text_of(dir.file(FILE_NAME)));
}
