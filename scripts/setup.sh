#!/usr/bin/env bash
# Installs whatever the build and the tests need and is missing. Safe to run again.
set -euo pipefail

packages=(
	cmake ninja-build g++ pkg-config
	libgtest-dev
	libegl-dev libegl-mesa0 libgl1-mesa-dri libgl-dev libopengl-dev
	libpng-dev
	glslang-tools
	binutils
)

missing=()
for package in "${packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$package")
	fi
done

if [ ${#missing[@]} -gt 0 ]; then
	echo "Installing: ${missing[*]}"
	SUDO=""
	[ "$(id -u)" -eq 0 ] || SUDO="sudo"
	$SUDO apt-get update -q
	DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
