/* Word statistics from the Rust library textstats. Texts are NUL-terminated UTF-8. */
#ifndef TEXTSTATS_H
#define TEXTSTATS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The number of words in `text`; 0 for NULL. */
size_t textstats_count_words(const char* text);

/* A one-line summary of `text`, to be released with textstats_free; NULL for NULL. */
char* textstats_summary(const char* text);

/* Releases a summary of textstats_summary; NULL is ignored. */
void textstats_free(char* summary);

#ifdef __cplusplus
}
#endif

#endif
