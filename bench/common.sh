# Sourced by bench/*/run.sh: the repository root as the working folder, the build folder, and
# `built FILE TARGET`, which builds TARGET first when FILE is not there yet.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
BUILD_DIR="${ZEPHION_BUILD_DIR:-build}"
built() {
  [ -x "$1" ] || cmake --build "$BUILD_DIR" --target "$2" >/dev/null
}
