#include <cstdio>

int main() {
  std::fprintf(stderr, "dogwork: the game window arrives with the renderer\n");
  return 2;
}
