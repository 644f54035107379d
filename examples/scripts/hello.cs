// A C# procedure: the body of Main.Execute(Ambrel.Host.IHost host).
// Run it with: ambrel run hello.cs World
host.WriteLine("Hello from C#, " + host.Arguments);
