// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Orvane developers

#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Process.h"

// The application object of the libraries the test links: QApplication with widgets,
// QGuiApplication with QtGui only, QCoreApplication otherwise, so a test of a widget-free
// library runs without widgets.
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
using OrvaneTestApplication = QApplication;
// A window may show web pages, whose engine (loaded later) shares OpenGL contexts with it; as in
// the program, that is set before the application object.
#define ORVANE_PREPARE_TEST_APPLICATION() QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts)
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
using OrvaneTestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using OrvaneTestApplication = QCoreApplication;
#endif
#ifndef ORVANE_PREPARE_TEST_APPLICATION
#define ORVANE_PREPARE_TEST_APPLICATION() (void)0
#endif

// The main of every test program: a private configuration folder and a private cache folder
// (so no test ever touches a real user's settings or full-text indexes), the offscreen platform
// unless another is asked for, then the tests.
#define ORVANE_TEST_MAIN(TestClass)                             \
    int main(int argc, char* argv[]) {                          \
        QTemporaryDir configHome;                               \
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8()); \
        QTemporaryDir cacheHome;                                \
        qputenv("XDG_CACHE_HOME", cacheHome.path().toUtf8());   \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {   \
            qputenv("QT_QPA_PLATFORM", "offscreen");            \
        }                                                       \
        orvane::prepareProcess();                               \
        ORVANE_PREPARE_TEST_APPLICATION();                      \
        OrvaneTestApplication app(argc, argv);                  \
        TestClass tc;                                           \
        QTEST_SET_MAIN_SOURCE_PATH                              \
        return QTest::qExec(&tc, argc, argv);                   \
    }
