// Keeps the toolkit library non-empty while it has no sources.
