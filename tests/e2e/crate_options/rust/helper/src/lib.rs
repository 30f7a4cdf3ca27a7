//! A member with only an rlib: an import that names it gets a warning, and nothing of it.
