#ifndef TESTS_INTERFACE_CONFIG_TEXT_H
#define TESTS_INTERFACE_CONFIG_TEXT_H

#include <string>

#include "drivers/file_access.h"
#include "interface/config_file.h"
#include "tests/temp_dir.h"

// A ConfigFile on a file of a temporary folder: settings owners connect to
// `config`, then a test loads a configuration text and reads back what a
// save writes.
class ConfigText {
	TempDir dir;
	FileAccess file;

public:
	ConfigFile config;

	// writes the text as the file and reads it; false when nothing was read
	bool load(const std::string &p_text);
	// the text a save writes; empty when the save failed
	std::string save();

	ConfigText();
};

#endif
