// Sleeps until killed (at most a minute): a stand-in for a running game.
#include <windows.h>

int main() {
  Sleep(60'000);
  return 0;
}
