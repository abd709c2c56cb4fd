# Shared by the scripts beside it, which all work from the root of the repository.

cd "$(dirname "${BASH_SOURCE[0]}")/.."

say() { echo "==> $*" >&2; }

die() {
    echo "error: $*" >&2
    exit 1
}
