// A JScript .NET procedure: the body of Main.Execute(host : Ambrel.Host.IHost).
// Run it with: ambrel run hello.js World
host.WriteLine("Hello from JScript .NET, " + host.Arguments);
