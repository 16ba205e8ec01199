#ifndef SAVER_IT_H
#define SAVER_IT_H

#include "core/sample_manager.h"
#include "fileio/saver.h"
#include "song/song.h"

#include <cstdint>

class FileAccessWrapper;
class Instrument;
class Envelope;

// Writes songs (.it, with the program's own "PLMO" block), samples (.its)
// and instruments with their samples (.iti). Sample data is always written
// uncompressed. A save goes to a temporary file that replaces the target
// only when every byte was written.
class Saver_IT : public Saver {
	Song *song;
	FileAccessWrapper *file;

	uint32_t sample_offsets[Song::MAX_SAMPLES];
	uint32_t pattern_offsets[Song::MAX_PATTERNS];
	uint32_t instrument_offsets[Song::MAX_INSTRUMENTS];

	int smp_num;
	int pat_num;
	int ins_num;
	int ord_num;

	int message_length;
	int message_offset;

	bool failed; // something could not be written correctly

	void compute_counts();
	void write_header();
	void write_orders();
	void write_message();
	void write_instrument(int p_instrument);
	void write_instrument_info(const Instrument *p_instrument);
	void write_envelope(const Envelope *p_envelope, uint8_t p_extra_flags);
	void write_sample(Sample *p_sample);
	// returns the file position of the header's SamplePointer field
	uint32_t write_sample_info(Sample *p_sample, bool p_with_data);
	void write_sample_data(Sample_ID p_id);
	void write_pattern(int p_pattern);
	void write_song();
	void write_name_field(const char *p_name, int p_width);

	Saver_IT(const Saver_IT &) = delete;
	Saver_IT &operator=(const Saver_IT &) = delete;

public:
	Error save_song(const char *p_path, Song *p_song) override;
	Error save_sample(const char *p_path, Sample *p_sample) override;
	Error save_instrument(const char *p_path, Song *p_song, int p_instrument) override;

	Saver_IT(FileAccessWrapper *p_file);
	~Saver_IT() override;
};

#endif
