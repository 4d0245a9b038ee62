# Sourced by run-tests.sh and run-orvel.sh: installs the Debian packages the
# build needs when any is missing.
orvel_packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
                qt6-base-dev xvfb xauth xfonts-terminus
                openbox xdotool x11-utils)  # the last three: the desktop tests
orvel_missing=()
for p in "${orvel_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || orvel_missing+=("$p")
done
if [ ${#orvel_missing[@]} -gt 0 ]; then
    echo "Installing: ${orvel_missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${orvel_missing[@]}"
fi
