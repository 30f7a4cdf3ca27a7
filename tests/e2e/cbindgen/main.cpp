// A C++ program that uses the Rust library through the C++ header that cbindgen writes.
#include <iostream>

#include "geo/shapes.hpp"

int main() {
    geo::Point a{1, 2};
    geo::Point b{4, 6};
    std::cout << "distance: " << geo::geo_distance(a, b) << "\n";
    std::cout << "name: " << geo::geo_name() << "\n";
    return 0;
}
