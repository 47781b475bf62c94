#pragma once
// The zoom steps of the image view: out by 0.2 down to the zoom that shows the picture 640
// pixels wide (a picture at most 640 pixels wide is never zoomed out), in by 0.2 up to 1.0.

#include <windows.h>

constexpr int kImageShowWidth = 640;
constexpr int kImageShowHeight = 480;

double ZoomedOut(double dZoom, int nImageWidth);
double ZoomedIn(double dZoom);
// The picture's size at a zoom, each side rounded to the nearest pixel.
SIZE ZoomedPictureSize(double dZoom, int nImageWidth, int nImageHeight);
