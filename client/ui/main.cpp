// The client program, orvane.
#include "client/ui/figures.h"
#include "client/ui/program.h"

int main(int argc, char** argv) {
  qel::figures::mark_start();
  return qel::run_client(argc, argv);
}
