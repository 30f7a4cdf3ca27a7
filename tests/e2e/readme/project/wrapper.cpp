// A C++ API implemented by the Rust library my_lib.
extern "C" int my_lib_answer(int a, int b);

namespace wrapper {

int answer(int a, int b) {
    return my_lib_answer(a, b);
}

}  // namespace wrapper
