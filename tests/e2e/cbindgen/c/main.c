/* A C program that uses the Rust library through the header that cbindgen writes. */
#include <stdio.h>

#include "geo_shapes.h"

int main(void) {
    Point a = {1, 2};
    Point b = {4, 6};
    printf("distance: %d\n", geo_distance(a, b));
#ifdef GEO_HAS_AREA
    printf("area: %d\n", geo_area(a, b));
#endif
    printf("name: %s\n", geo_name());
    printf("note: %s\n", GEO_SHAPES_NOTE);
    return 0;
}
