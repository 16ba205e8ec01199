// Enters a folder in the file dialog, drawn on an offscreen surface, and
// prints the milliseconds from entering it to the list drawn.
// usage: gui_file_dialog FOLDER
//        gui_file_dialog --make FOLDER COUNT   (COUNT empty files in FOLDER)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL/SDL.h>
#include <sys/stat.h>

#include "gui/base/skin.h"
#include "gui/base/timer.h"
#include "gui/base/window.h"
#include "gui/drivers/file_system_posix.h"
#include "gui/drivers/painter_sdl.h"
#include "gui/widgets/file_dialog.h"

namespace {

const int WIDTH = 750;
const int HEIGHT = 550;
const int SURFACE_BPP = 32;

// No timer ever fires.
class IdleTimer : public GUI::Timer {
public:
	int create_timer(const GUI::Method &, int) override { return -1; }
	void remove_timer(int) override {}
	int get_interval(int) const override { return -1; }
	void set_interval(int, int) override {}
	unsigned int get_ticks() const override { return 0; }
};

int make_folder(const char *p_folder, int p_count) {
	mkdir(p_folder, 0755);
	for (int i = 0; i < p_count; i++) {
		char name[32];
		snprintf(name, sizeof(name), "/song%06d.it", (i * 7919) % p_count);
		FILE *f = fopen((std::string(p_folder) + name).c_str(), "wb");
		if (!f) {
			printf("cannot write in %s\n", p_folder);
			return 1;
		}
		fclose(f);
	}
	return 0;
}

int list_folder(const char *p_folder) {
	SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, WIDTH, HEIGHT, SURFACE_BPP, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
	if (!surface) {
		printf("cannot make a surface\n");
		return 1;
	}
	GUI::FileSystemPosix::make_default();
	GUI::PainterSDL *painter = new GUI::PainterSDL(surface);
	IdleTimer *timer = new IdleTimer;
	GUI::Skin *skin = new GUI::Skin;
	GUI::Window *window = new GUI::Window(painter, timer, skin);
	window->set_size(GUI::Point(WIDTH, HEIGHT));
	// shown in the folder above, then the folder is entered
	GUI::FileDialog *dialog = new GUI::FileDialog(window);
	dialog->set_dir(GUI::String(p_folder) + "/..");
	dialog->show(GUI::FileDialog::MODE_LOAD);
	window->process_updates();

	auto start = std::chrono::steady_clock::now();
	dialog->set_dir(p_folder);
	window->process_updates();
	double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	printf("%s: listed and drawn in %.1f ms\n", p_folder, ms);

	delete window; // with the dialog
	delete skin;
	delete timer;
	delete painter;
	SDL_FreeSurface(surface);
	return 0;
}

} // namespace

int main(int argc, char *argv[]) {

	if (argc == 4 && !strcmp(argv[1], "--make"))
		return make_folder(argv[2], atoi(argv[3]));
	if (argc != 2) {
		printf("usage: gui_file_dialog FOLDER | --make FOLDER COUNT\n");
		return 2;
	}
	return list_folder(argv[1]);
}
