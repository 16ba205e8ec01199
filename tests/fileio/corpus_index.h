#ifndef CORPUS_INDEX_H
#define CORPUS_INDEX_H

// The listing of the real modules beside the project (INDEX.tsv).

#include <string>
#include <vector>

struct CorpusRow {
	std::string file; // path below the modules folder, e.g. "it/a.it"
	int channels = 0;
	int instruments = 0;
	int samples = 0;
	std::string features;
};

// The modules folder; it may be absent.
std::string corpus_root();

// Rows whose format column is p_format ("it", "xm", "s3m", "mod"); empty
// when the index cannot be read.
std::vector<CorpusRow> read_corpus_index(const char *p_format);

#endif
