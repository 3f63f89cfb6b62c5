#!/usr/bin/env bash
# Placeholder until the host lands: builds only.
echo "the app is not built yet"
