#ifndef LOADER_IT_H
#define LOADER_IT_H

#include "core/sample_manager.h"
#include "fileio/it_decompress.h"
#include "fileio/loader.h"

#include <cstdint>
#include <vector>

class FileAccessWrapper;
class Envelope;
class Instrument;

// Reads IT songs (.it), samples (.its) and instruments (.iti). Every offset
// and length taken from a file is checked against the file's size first, so
// a damaged file is refused or loaded in part but never read out of bounds.
class Loader_IT : public Loader {
	FileAccessWrapper *file;
	Song *song;

	uint16_t ord_num;
	uint16_t ins_num;
	uint16_t smp_num;
	uint16_t pat_num;
	uint16_t cmwt;
	uint16_t flags;
	uint16_t special;
	uint16_t msg_length;
	uint32_t msg_offset;
	bool has_extra_block;

	uint32_t file_size;
	// the compressed-data variant comes from Cmwt in songs and from each
	// sample's own Cvt flag in sample and instrument files
	bool variant_from_sample;

	SampleDecompressor_IT decompressor;

	bool fits(uint32_t p_offset, uint32_t p_length) const;
	uint32_t offset_table_pos() const; // instrument offsets
	uint32_t extra_block_pos() const;
	bool open_file(const char *p_path); // true = failed; measures the file

	Error load_header();
	Error load_orders();
	Error load_patterns();
	Error load_pattern(int p_pattern, uint32_t p_offset);
	Error load_samples();
	Error load_sample_info(Sample *p_sample);
	Sample_ID load_sample_data(uint32_t p_length, bool p_16bits, bool p_stereo, bool p_compressed, bool p_double_delta, uint32_t p_pointer);
	Sample_ID load_compressed_stereo(uint32_t p_frames, bool p_16bits, bool p_double_delta);
	void store_channels(Sample_ID p_id, bool p_16bits, const std::vector<int16_t> *p_channels, int p_count, uint32_t p_frames);
	Error load_extra_block();
	Error load_instruments();
	Error load_instrument_info(Instrument *p_instrument, uint8_t *r_sample_count = nullptr);
	void load_envelope(Envelope *p_envelope, uint8_t *r_flags = nullptr);
	Error load_message();

	Loader_IT(const Loader_IT &) = delete;
	Loader_IT &operator=(const Loader_IT &) = delete;

public:
	bool can_load_song() override { return true; }
	bool can_load_sample() override { return true; }
	bool can_load_instrument() override { return true; }

	Error load_song(const char *p_path, Song *p_song) override;
	Error load_sample(const char *p_path, Sample *p_sample) override;
	Error load_instrument(const char *p_path, Song *p_song, int p_instrument) override;

	Loader_IT(FileAccessWrapper *p_file);
	~Loader_IT() override;
};

#endif
