// The yardstick of a whole process: a C++ program that prints one line, as `spring --version` does.
#include <iostream>

int main() {
    std::cout << "minimal 0.1\n";
    return 0;
}
