// The sample magazine in the current folder: changing it, and the screens that it should give.
#pragma once

#include "app/eku/links.h"
#include "sample/authoring/encode.h"

// Copies the sample here and loads it, until CloseMagazine.
void OpenMagazine();
void CloseMagazine();

// Takes a file away from the program under test, be it loose or in the archive.
void RemoveFromMagazine(const std::string& name);
void RestoreMagazine();

// Puts a file into the archive, after the members that it holds.
void AddToMagazine(const Member& member);

// A file of the magazine, be it loose or in the archive.
Blob ReadFromMagazine(const std::string& name);

// Lays a vorn.cfg beside the archive, which takes this word where the archive's has that one.
void ReplaceInConfig(const std::string& word, const std::string& by);

// As this machine's build draws them. Everything counts from 0.
Picture MenuScreen(int selected);
Picture PageScreen(int topic, int article, int page);

// The boxes with this target on the page that was drawn last.
std::vector<rect_t> LinkBoxes(std::string_view target);
Picture Lit(Picture page, const std::vector<rect_t>& boxes);

// How many pixels differ in the bits that a screen of this depth keeps. The clock does not count.
int CountDifferences(const Picture& seen, const Picture& expected, int depth = 32);
