/*
 * Turns the tab-separated module index into typed rows, keeping those of one format. The first
 * line that holds a column sets the names, and later lines are looked up by name, so columns may
 * change order.
 */
#include "corpus_index.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#ifndef PLUMO_SOURCE_DIR
#define PLUMO_SOURCE_DIR "."
#endif

std::string corpus_root() {
	return std::string(PLUMO_SOURCE_DIR) + "/../shared/modules";
}

std::vector<CorpusRow> read_corpus_index(const char *p_format) {
	std::vector<CorpusRow> res;
	std::ifstream in(corpus_root() + "/INDEX.tsv");
	std::string line;
	std::vector<std::string> header;
	while (std::getline(in, line)) {
		std::vector<std::string> cols;
		std::stringstream ss(line);
		std::string col;
		while (std::getline(ss, col, '\t'))
			cols.push_back(col);
		if (header.empty()) {
			header = cols;
			continue;
		}
		std::map<std::string, std::string> row;
		for (size_t i = 0; i < cols.size() && i < header.size(); i++)
			row[header[i]] = cols[i];
		if (row["format"] != p_format)
			continue;
		CorpusRow r;
		r.file = row["file"];
		// atoi gives 0 for a missing or non-numeric column, so such a row is still kept.
		r.channels = atoi(row["channels"].c_str());
		r.instruments = atoi(row["instruments"].c_str());
		r.samples = atoi(row["samples"].c_str());
		r.features = row["features"];
		res.push_back(r);
	}
	return res;
}
