#ifndef DEFAULT_KEY_BINDS_H
#define DEFAULT_KEY_BINDS_H

// Gives every row of the process-wide key binding table its default key.
// The main window's set_default_key_binds runs this.
void set_default_key_binds();

#endif
